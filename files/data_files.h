// Finding and loading the application's data files in the four data folders
// (the options SharedPathUser, ApplicationPathUser, SharedPathPC and
// ApplicationPathPC, each ending in '/'), in their sub-folders "data",
// "mapping", "encoding" and "codepage".
//
// Problems in the files (a missing header, a bad line) are collected in
// DataFileWarnings() as "<path>:<line>: <message>"; a damaged file never
// stops the other files from loading.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/data/glyph_data_tables.h"

// The messages of the data-file loaders since the list was last cleared.
std::vector<std::string>& DataFileWarnings();

// Whether name may name a file inside a data folder: not empty, no '/', not
// "." or "..", no byte below 32.
bool IsSafeDataFileName(const char* name);

// 1 with out = <folder><subFolder>/<fileName> of the first of the four
// folders (SharedPathUser, ApplicationPathUser, SharedPathPC,
// ApplicationPathPC) that has the file; 0 when none has it (out then holds
// the last candidate) or when fileName or subFolder is not a safe name
// (out empty).
int32_t FindDataFile(std::string& out, const char* subFolder, const char* fileName);
// As FindDataFile, but only in the program's own folders (SharedPathPC,
// ApplicationPathPC): files that are run as programs are never taken from
// the folders a user's files can replace.
int32_t FindProgramFile(std::string& out, const char* subFolder, const char* fileName);

// Each: not found -> 0 with the table unchanged; found -> the table is
// replaced by the file's content (0 when the header is missing).
int32_t LoadNeighborsFile(NEIGHBORS_TABLE& table, const char* fileName);
int32_t LoadGroupsFile(GLYPH_GROUPS& groups, const char* fileName);
int32_t LoadAliasesFile(ALIAS_TABLE& table, const char* fileName);
// Loads the layout keyword table from data/tags.txt of the first data folder
// that has it (the first megabyte at most): 1 when a file was read, 0 when
// none was found or it could not be read (the table then stays as it was).
int32_t LoadLayoutKeywordsFile();

// Writes the table to <ApplicationPathUser>data/<fileName> (the folder is
// made when missing; the file is replaced in one step). 1 on success.
int32_t SaveNeighborsFile(const NEIGHBORS_TABLE& table, const char* fileName);

// Writes text to <folder><fileName> through a temporary file and one rename
// (the folder, ending in '/', is made when missing). 1 on success; 0 for an
// unsafe name or a failed write, the old file then unchanged.
int32_t ReplaceDataFile(const std::string& folder, const char* fileName, const std::string& text);

// The folders of the four options in search order.
std::vector<std::string> DataFolders();
