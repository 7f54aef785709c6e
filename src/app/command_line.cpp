/*
 * Turns the arguments after the program name into a TCommandLine. Plain arguments, and every
 * argument after "--", become absolute book paths. Help and version end the scan at once. Options
 * Qt reads itself are passed over together with their value, and the first other option fails with
 * a message naming it.
 */
#include "app/command_line.h"

#include "book/messages.h"
#include "vopa_version.h"

#include <QFileInfo>

namespace {

// Options QApplication reads itself: these take a value, the flags below do not.
const QStringList kQtValueOptions = {QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
                                     QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
                                     QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
                                     QStringLiteral("qwindowtitle"),    QStringLiteral("display"),
                                     QStringLiteral("geometry"),        QStringLiteral("session"),
                                     QStringLiteral("style"),           QStringLiteral("stylesheet")};
const QStringList kQtFlagOptions = {QStringLiteral("reverse"), QStringLiteral("widgetcount")};

// "-style", "--style" and "-style=x" all name "style".
QString QtOptionName(const QString& argument) {
  // Drops one or two leading dashes and everything from '=' on; without '=' indexOf gives -1 and
  // left(-1) keeps the whole name, so "--style=fusion" and "-style" both give "style".
  QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
  return name.left(name.indexOf(u'='));
}

}  // namespace

TCommandLine ParseCommandLine(const QStringList& arguments) {
  TCommandLine line;
  bool optionsEnded = false;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (optionsEnded || !argument.startsWith(u'-')) {
      // Relative paths are made absolute against the current working directory.
      line.BookPaths.append(QFileInfo(argument).absoluteFilePath());
    } else if (argument == QStringLiteral("--")) {
      optionsEnded = true;
    } else if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
      line.Action = TCommandLine::TAction::ShowHelp;
      // Returning here ignores every later argument, even an unknown option.
      return line;
    } else if (argument == QStringLiteral("--version") || argument == QStringLiteral("-v")) {
      line.Action = TCommandLine::TAction::ShowVersion;
      return line;
    } else if (kQtValueOptions.contains(QtOptionName(argument))) {
      // A value option without '=' takes the next argument; when it is the last argument, the
      // extra increment just ends the loop.
      if (!argument.contains(u'=')) ++i;  // its value follows
    } else if (!kQtFlagOptions.contains(QtOptionName(argument))) {
      line.Action = TCommandLine::TAction::Fail;
      line.Error = Msg::UnknownOption(argument);
      return line;
    }
  }
  return line;
}

// The version macro is joined to the literals at compile time, so it must expand to a string
// literal.
QString VersionText() { return QStringLiteral("VopaMemo " VOPA_VERSION_TEXT "\n"); }
