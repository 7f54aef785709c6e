/*
 * Keeps the settings file as a list of lines, each with its decoded text and, until changed, the
 * bytes it was read from. Reads return the first matching key found in any section of that name.
 * Writes replace that line, insert after the last key of the first such section, or append a new
 * section, and every write or delete records the key in ChangedKeys. UpdateFile merges those keys
 * into the disk file when it was rewritten elsewhere. It then writes every line as code page 932,
 * or the whole file as UTF-8 with a byte-order mark when some line cannot be.
 */
#include "app/ini_file.h"

#include "book/code_page.h"
#include "book/keep_aside.h"
#include "book/messages.h"
#include "book/vopa_error.h"
#include "book/whole_file_read.h"
#include "book/whole_file_write.h"

#include <QFileInfo>
#include <algorithm>
#include <cctype>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// Case folding of ASCII letters only: Japanese names must never fold.
bool SameName(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    // Only A to Z are lowered; every other code unit, full-width letters included, must match
    // exactly.
    if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
    if (x != y) return false;
  }
  return true;
}

// The name of a "[Section]" line; nullopt for any other line.
std::optional<QStringView> SectionName(const QString& line) {
  const QStringView trimmed = QStringView(line).trimmed();
  if (!trimmed.startsWith(u'[')) return std::nullopt;
  const qsizetype close = trimmed.indexOf(u']');
  if (close < 0) return std::nullopt;
  // "[ Main ] x" gives "Main": text after the first ']' is ignored, and "[]" gives an empty name.
  return trimmed.mid(1, close - 1).trimmed();
}

// The key of a "key=value" line; nullopt for comments and lines without '='.
std::optional<QStringView> KeyName(const QString& line) {
  const QStringView trimmed = QStringView(line).trimmed();
  if (trimmed.startsWith(u';')) return std::nullopt;
  const qsizetype equals = trimmed.indexOf(u'=');
  // Zero also rejects a line starting with '=', which has no key.
  if (equals <= 0) return std::nullopt;
  return trimmed.left(equals).trimmed();
}

// Everything after the first '=', trimmed, so a value never keeps leading or trailing spaces.
QString ValueOf(const QString& line) { return line.mid(line.indexOf(u'=') + 1).trimmed(); }

// Splits at CR LF, CR or LF; a final line break adds no empty line.
QList<QByteArray> SplitLines(const QByteArray& bytes) {
  QList<QByteArray> lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.append(bytes.mid(start, i - start));
    // CR LF counts as one break: "a\r\n\nb" gives "a", "", "b".
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.append(bytes.mid(start));
  return lines;
}

std::optional<qint64> ParseInteger(QStringView text) {
  bool ok = false;
  qsizetype prefix = 0;
  if (text.startsWith(u"0x") || text.startsWith(u"0X")) {
    prefix = 2;
  } else if (text.startsWith(u'$')) {
    prefix = 1;
  } else {
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
  }
  text = text.mid(prefix);
  // Only hexadecimal digits: toULongLong would also take a sign or a second "0x".
  const auto isHexDigit = [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); };
  if (text.isEmpty() || !std::all_of(text.begin(), text.end(), isHexDigit)) return std::nullopt;
  // Colours are unsigned 32-bit: 0xFF000005 reads as that bit pattern.
  const quint64 value = text.toULongLong(&ok, 16);
  // "$FF000005" gives 4278190085; a value beyond the qint64 range wraps to a negative number in
  // the cast.
  return ok ? std::optional<qint64>(static_cast<qint64>(value)) : std::nullopt;
}

}  // namespace

TIniFile::TIniFile(QString path) : Path(std::move(path)) {
  TReadFailure failure;
  // The stamp taken now lets UpdateFile tell whether someone else wrote the file since.
  std::optional<QByteArray> bytes = ReadWholeFile(Path, &failure, &Stamp);
  if (!bytes) {
    // A missing file is no failure: Lines stays empty and every read gives its default.
    if (!failure.Missing) Unreadable = failure.Reason;
    return;
  }
  Utf8 = bytes->startsWith(kUtf8Bom);
  // Removed so the first line's section or key name matches.
  if (Utf8) bytes->remove(0, kUtf8Bom.size());
  for (const QByteArray& line : SplitLines(*bytes))
    Lines.append({Utf8 ? QString::fromUtf8(line) : DecodeCp932(line), line});
}

qsizetype TIniFile::FindKey(const QString& section, const QString& key) const {
  bool inSection = false;
  for (qsizetype i = 0; i < Lines.size(); ++i) {
    if (const auto name = SectionName(Lines[i].Text)) {
      // Every section line resets inSection, so the keys of a repeated section name are searched
      // too.
      inSection = SameName(*name, section);
    } else if (inSection) {
      const auto lineKey = KeyName(Lines[i].Text);
      if (lineKey && SameName(*lineKey, key)) return i;
    }
  }
  return -1;
}

qsizetype TIniFile::EndOfSection(const QString& section) const {
  qsizetype end = -1;
  bool inSection = false;
  for (qsizetype i = 0; i < Lines.size(); ++i) {
    if (const auto name = SectionName(Lines[i].Text)) {
      if (end >= 0) break;  // the first section of that name takes new keys
      inSection = SameName(*name, section);
      // The header line itself is the end of a section that has no keys yet.
      if (inSection) end = i;
    } else if (inSection && KeyName(Lines[i].Text)) {
      // Only key lines move the end, so comments and blank lines after the last key stay below a
      // new key.
      end = i;
    }
  }
  return end;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  const qsizetype index = FindKey(section, key);
  return index < 0 ? def : ValueOf(Lines[index].Text);
}

qint64 TIniFile::ReadInteger(const QString& section, const QString& key, qint64 def) const {
  const qsizetype index = FindKey(section, key);
  if (index < 0) return def;
  // A value that does not parse as a whole, such as "12px", gives def rather than a partial
  // number.
  return ParseInteger(ValueOf(Lines[index].Text)).value_or(def);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  // Any non-zero integer is true; a value that is no integer falls back to def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const { return FindKey(section, key) >= 0; }

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  const qsizetype index = FindKey(section, key);
  if (index >= 0) {
    TLine& line = Lines[index];
    if (ValueOf(line.Text) == value) return;  // an unchanged value keeps its line as written
    // The key keeps its spelling from the file; dropping Original makes Encoded encode the line
    // anew.
    line = {KeyName(line.Text)->toString() + u'=' + value, std::nullopt};
    Changed(section, key);
    return;
  }
  Changed(section, key);
  const TLine entry{key + u'=' + value, std::nullopt};
  const qsizetype end = EndOfSection(section);
  if (end >= 0) {
    Lines.insert(end + 1, entry);
    return;
  }
  // A blank line goes before the new section unless the file is empty or already ends with a blank
  // line.
  if (!Lines.isEmpty() && !Lines.last().Text.trimmed().isEmpty()) Lines.append({QString(), std::nullopt});
  Lines.append({u'[' + section + u']', std::nullopt});
  Lines.append(entry);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, qint64 value) {
  WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
  // FindKey is asked again after each removal, so every line of that key goes, not only the first.
  for (qsizetype index = FindKey(section, key); index >= 0; index = FindKey(section, key)) {
    Lines.removeAt(index);
    Changed(section, key);
  }
}

void TIniFile::Changed(const QString& section, const QString& key) {
  // A key already recorded in another letter case keeps its first spelling.
  ChangedKeys.try_emplace({section.toLower(), key.toLower()}, section, key);
}

void TIniFile::MergeIntoDisk() {
  TIniFile disk(Path);
  // A disk file that cannot be read now leaves these lines as they are.
  if (!disk.ReadFailure().isEmpty()) return;
  for (const auto& [lowered, names] : ChangedKeys) {
    const auto& [section, key] = names;
    // A changed key that exists here writes its current value over the disk's; one missing here
    // was deleted and goes from the disk too. Keys not changed here keep the disk's values.
    if (ValueExists(section, key))
      disk.WriteString(section, key, ReadString(section, key, QString()));
    else
      disk.DeleteKey(section, key);
  }
  // The disk's lines and encoding become ours; Stamp is set by UpdateFile after the write.
  Lines = std::move(disk.Lines);
  Utf8 = disk.Utf8;
}

QByteArray TIniFile::Encoded() const {
  static const QByteArray kLineBreak("\r\n");
  QByteArray bytes;
  for (const TLine& line : Lines) {
    // The bytes read are reused only while they are in the encoding being written: code page 932
    // bytes here, UTF-8 bytes in the fallback below.
    std::optional<QByteArray> cp932 = line.Original && !Utf8 ? line.Original : EncodeCp932(line.Text);
    if (!cp932) {
      // Some character needs Unicode: the whole file goes as UTF-8 with a byte-order mark.
      QByteArray utf8 = kUtf8Bom;
      for (const TLine& each : Lines)
        utf8 += (each.Original && Utf8 ? *each.Original : each.Text.toUtf8()) + kLineBreak;
      return utf8;
    }
    bytes += *cp932 + kLineBreak;
  }
  return bytes;
}

void TIniFile::UpdateFile() {
  // A file that was there but could not be read is kept, not replaced by defaults.
  if (!Unreadable.isEmpty() && KeptAside.isEmpty()) KeptAside = KeepAside(Path);
  // Merges only when a file existed at the last read or write here, has changed since, and still
  // exists; a removed file is written fresh from these lines.
  if (Stamp.Exists && !StillTheSame(Stamp, Path) && QFileInfo::exists(Path)) MergeIntoDisk();
  const QByteArray bytes = Encoded();
  QString error;
  if (!WriteWholeFile(Path, bytes, &error)) throw EVopaError(Msg::CannotWriteSettings(Path, error));
  Stamp = StampOfPath(Path);
  // With the new stamp, the next update takes this write as its base.
  ChangedKeys.clear();
}
