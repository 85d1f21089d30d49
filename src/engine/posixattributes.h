#ifndef KESTRINE_ENGINE_POSIXATTRIBUTES_H
#define KESTRINE_ENGINE_POSIXATTRIBUTES_H

#include <wx/string.h>

#include <cstdint>
#include <vector>

#include <sys/types.h>

// The user who runs the program, as the attribute bits see files.
struct CUserIdentity
{
    uid_t euid = 0;
    std::vector<gid_t> groups; // effective and supplementary groups
};

CUserIdentity CurrentIdentity();

// The attribute bits (engine/attributes.h) of a file for that user, from its
// status: hidden for a leading dot, system when root owns it, read-only when
// the permission class that applies to the user has no write bit.
uint32_t DeriveAttributes(mode_t mode, uid_t owner, gid_t group, const wxString& name,
                          const CUserIdentity& who);

#endif
