#ifndef KESTRINE_FILEOPS_FILEOPKIND_H
#define KESTRINE_FILEOPS_FILEOPKIND_H

// What a file operation does with its sources.
enum class FileOpKind
{
    Copy,
    Move,
    Delete
};

#endif
