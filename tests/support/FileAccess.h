#pragma once

#include <QString>

// While alive, the file access of the calling thread is checked as the user nobody's when the
// test runs as root (who may read every file), so that a file closed to its owner's group and to
// others is closed to the test too. The folder and every folder below it are opened for passing
// through (search right for others), so that the files stay reachable. Does nothing for other users.
class FileAccessAsNobody
{
public:
    explicit FileAccessAsNobody(const QString &folder);
    ~FileAccessAsNobody();
    FileAccessAsNobody(const FileAccessAsNobody &) = delete;
    FileAccessAsNobody &operator=(const FileAccessAsNobody &) = delete;

private:
    bool m_switched = false;
};
