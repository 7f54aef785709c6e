#pragma once

class QCoreApplication;
class QTranslator;

// Installs all of Qt's own Japanese texts (the "qtbase" translations Qt installs beside itself)
// for app, whatever the system's language: the program speaks Japanese, so must its dialogs,
// buttons and edit menus. Returns the installed translator (owned by app), or null when the
// translations are not installed.
QTranslator* InstallQtJapanese(QCoreApplication& app);
