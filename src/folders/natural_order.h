#pragma once

#include <QCollatorSortKey>
#include <QString>

// The key that puts names in the order people expect: numbers by value ("ブック 9" before
// "ブック 10"), everything else by the collation of the user's language.
QCollatorSortKey NaturalSortKey(const QString& name);
