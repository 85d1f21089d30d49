#ifndef KESTRINE_ENGINE_LICENCE_H
#define KESTRINE_ENGINE_LICENCE_H

#include <string>

// Who holds the copyright of Kestrine and under which licence it is released,
// as About, --version and the package's copyright file state it.
inline constexpr char kCopyrightNotice[] =
    "Copyright 2026 Velmora Software Inc. and the Kestrine contributors";
inline constexpr char kLicenceStatement[] = "Released under the MIT licence: free to use, copy, change and "
                                            "share, without warranty.";

// The answer to --version: "<program> <version>", the copyright and the licence, one line each.
inline std::string VersionText(const std::string& program, const std::string& version)
{
    return program + " " + version + "\n" + kCopyrightNotice + "\n" + kLicenceStatement + "\n";
}

#endif
