#pragma once

#include <QString>

// An object stored in a file, with the modified flag that drives autosave.
class TQumPersistent {
 public:
  virtual ~TQumPersistent() = default;

  // Writes the object; throws EVopaError on failure.
  virtual bool Save() = 0;
  // Reads the object; false when there is no file, throws EVopaError when there is
  // one that cannot be read.
  virtual bool Load() = 0;
  // Initialises a new, empty object.
  virtual void New() = 0;

  // Whether the object changed since it was last loaded or saved.
  bool Modified() const { return FModified; }
  void SetModified() { FModified = true; }
  // Once its state is on its way to the file.
  void ClearModified() { FModified = false; }
  // Load, and clean afterwards unless the file had to be repaired.
  bool LoadClean();
  bool SaveIfModified();

  // Set by Load when the file was damaged and what could be read of it was taken: the
  // user is to be told, and the object stays modified so that the repaired form is saved.
  const QString& LoadNote() const { return FLoadNote; }
  void SetLoadNote(const QString& note) { FLoadNote = note; }

 private:
  bool FModified = false;
  QString FLoadNote;
};

// A persistent object with a path split into Dir (with trailing separator) and FileName.
class TQumFile : public TQumPersistent {
 public:
  virtual QString GetTitle() const;
  // Renames the file on disk to Dir + title + extension; false when the target exists or the move fails.
  virtual bool Rename(const QString& newTitle);
  QString GetPath() const { return FDir + FFileName; }
  // Another file from now on.
  void SetPath(const QString& path);
  // The same file, moved to path (a rename on the same file system).
  void FollowMove(const QString& path);
  const QString& Dir() const { return FDir; }
  const QString& FileName() const { return FFileName; }

 protected:
  // SetPath made the object another file's.
  virtual void OtherFile() {}

 private:
  QString FDir;
  QString FFileName;
};
