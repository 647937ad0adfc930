// The files a test gives the program: a scratch file or FIFO made for the
// test, and the examples of the source tree.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A file made for one test, in a folder of its own (MakeShortFolder),
// removed with it.
struct ScratchFile {
  std::string path;
  explicit ScratchFile(std::string_view contents, std::string_view name = "description.txt");
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile();
  std::string dir;
};

// The file's path, padded with slashes after its folder to `length` bytes:
// extra slashes inside a path change nothing, so it still names the file.
std::string PathPaddedTo(const ScratchFile& file, std::size_t length);

// A FIFO made in the scratch file's folder, without a writer yet.
std::string FifoIn(const ScratchFile& dir);

std::string ExamplePath(std::string_view name);

std::string ReadFile(const std::string& path);
