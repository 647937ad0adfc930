/*
 * Makes each scratch file in a folder of its own from MakeShortFolder, and the destructor removes
 * that folder.
 */
#include "test_files.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "leftovers.h"

ScratchFile::ScratchFile(std::string_view contents, std::string_view name) {
  dir = MakeShortFolder();
  // PathPaddedTo depends on this exact layout, cutting the name at dir.size() + 1.
  path = dir + "/" + std::string(name);
  std::ofstream(path, std::ios::binary)
      .write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

ScratchFile::~ScratchFile() {
  // remove_all also takes anything else made in the folder, such as a FIFO from FifoIn.
  std::filesystem::remove_all(dir);
}

std::string PathPaddedTo(const ScratchFile& file, std::size_t length) {
  const std::string name = file.path.substr(file.dir.size() + 1);
  // With a 20-byte path and length 25, this gives 6 slashes and a 25-byte result; a length at or
  // below the path's size keeps the single slash.
  const std::size_t slashes = length > file.path.size() ? length - file.path.size() + 1 : 1;
  return file.dir + std::string(slashes, '/') + name;
}

std::string FifoIn(const ScratchFile& dir) {
  std::string fifo = dir.dir + "/fifo";
  if (mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
  return fifo;
}

std::string ExamplePath(std::string_view name) {
  return std::string(KAMRA_EXAMPLES) + "/" + std::string(name);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
