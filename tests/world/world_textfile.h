/*
 * The destructor drops the reader before it removes the file, so a reference from in() must not
 * outlive the object.
 */
#pragma once
// A text written to a temporary file and read back through a disk TextReader.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "foundation/textreader.h"

class TextFile {
  public:
    explicit TextFile(const std::string& text) {
        static int counter = 0;
        path = (std::filesystem::temp_directory_path() /
                ("drovanel_world_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + ".txt"))
                   .string();
        // The unnamed stream closes at the end of this statement, so the whole text is on disk
        // before the reader opens it.
        std::ofstream(path) << text;
        reader = std::make_unique<TextReader>(path, TEXTREADER_DISK);
    }
    ~TextFile() {
        reader.reset();
        std::remove(path.c_str());
    }
    TextReader& in() { return *reader; }

    std::string path;
    std::unique_ptr<TextReader> reader;
};
