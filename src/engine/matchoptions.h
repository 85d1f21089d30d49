#ifndef KESTRINE_ENGINE_MATCHOPTIONS_H
#define KESTRINE_ENGINE_MATCHOPTIONS_H

// How a search matches files and orders its groups. Settings and the search
// sheet keep these as choice indexes; each index is turned into its value
// once, where it is read, and code past that point uses only the names.

// The match algorithm: index 0 of the "Match Algorithm" choice is "CRC32 and
// Checksum", index 1 "MD5".
enum MatchAlgorithm : int
{
    MATCH_CRC32 = 0,
    MATCH_MD5 = 1
};

// Index 0 is "CRC32 and Checksum"; any other index (a damaged setting too) is
// "MD5".
inline MatchAlgorithm MatchAlgorithmFromIndex(long index)
{
    return index == 0 ? MATCH_CRC32 : MATCH_MD5;
}

// The sort orders, in the order of the "Sort By" choice.
enum SortOrder : int
{
    SORT_PATH_ASC = 0,
    SORT_PATH_DESC = 1,
    SORT_DATE_ASC = 2,
    SORT_DATE_DESC = 3,
    SORT_SIZE_ASC = 4,
    // Groups and members stay in the order found (largest first, then path).
    SORT_SIZE_DESC = 5
};

// An index outside the choice (a damaged setting) is "Size - Descending".
inline SortOrder SortOrderFromIndex(long index)
{
    return index >= SORT_PATH_ASC && index <= SORT_SIZE_DESC ? static_cast<SortOrder>(index) : SORT_SIZE_DESC;
}

#endif
