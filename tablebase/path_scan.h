// Finding the table files: the directory list, the name forms and the
// checks made before a file is used.
//
// A scan drops every file the previous one attached and looks afresh, for
// every ending, side to move and extent of a split table, in each directory
// of the list in turn; the first directory that holds a file for an extent
// wins. A file is raw (its name ends in ".qzw" or ".qzb") or compressed
// (".qzc" forms); either is checked against the ending's table length, then
// closed, to be opened again by the block cache when a block is needed. A
// table file that is there but wrong (a bad length, a broken header) ends
// the program: a table that answers wrongly would mislead every search.
#pragma once

#include <cstdint>
#include <string>

// Bytes the last scan allocated for compressed files' indexes and the
// decoder pool; 0 when no compressed file was found.
extern int32_t tb_decode_bytes;

// Scans the list (directories separated by ',' or ';', an empty one being
// the current directory) and answers the largest number of men of an ending
// with a file: 6, 5, 4, 3, or 0 for none. A null list only drops the tables.
// The block cache is switched off until the caller assigns its buffer again.
// Main thread, while no search runs.
int ScanTablebasePaths(const char* path_list);

// Looks for the file of one extent of a side's table in directory: 1 when
// the extent has a file now (found now or by an earlier directory), 0 when
// directory holds none.
int AttachTableFile(const char* directory, int ending_id, int side, int extent);

// Returns when length (in entries) fits the side's table; otherwise prints
// the corruption and ends the program.
void CheckTableFileLength(int ending_id, int side, uint64_t length, const char* path);

// The names a file of the extent is looked for under in directory, in the
// order they are tried; the first is the raw file.
int TableFileCandidates(const char* directory, int ending_id, int side, int extent,
                        std::string candidates[5]);
