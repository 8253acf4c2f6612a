#pragma once

#include <QString>

// The embedded Firebird engine keeps its lock files in one folder shared by every process of the
// machine (/tmp/firebird unless FIREBIRD_LOCK says otherwise), which Debian opens only to root and
// the group firebird. A user outside that group could then open no embedded database at all.
//
// ChooseFirebirdLockFolder keeps the shared folder whenever the user may use it, and otherwise
// points FIREBIRD_LOCK at a private folder of the user's (PrivateLockFolder). That is safe because
// the engine, in its default (Super) server mode, takes an exclusive lock on every database file
// it opens: a second process whose lock folder differs is refused the file, never given it.
// Must run before the Firebird client library is first used.

// The folder chosen for this process; empty when the engine's default is kept.
QString ChooseFirebirdLockFolder();

// The decision itself, for tests: the lock folder to use, given the environment's FIREBIRD_LOCK,
// the shared folder and the private folder offered. Empty keeps the engine's default.
QString FirebirdLockFolderFor(const QString &configured, const QString &sharedFolder, const QString &privateFolder);

// The user's private lock folder: kompendo-firebird-UID in the runtime folder when there is one
// of the user's; otherwise a folder with a random name in the temporary folder, whose name is kept
// in recordFile and used again while it is still a folder of the user's that no one else may
// enter. No other user can take that folder first and so keep the program from starting. Empty
// when no folder could be made.
QString PrivateLockFolder(const QString &runtimeFolder, const QString &temporaryFolder, const QString &recordFile);
