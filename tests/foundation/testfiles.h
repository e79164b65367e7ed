// Scratch files for the foundation tests. Each test gets a folder of its own under the build,
// so tests can run in parallel processes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/packwriter.h"

inline std::filesystem::path scratchdir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = std::filesystem::path(DROVANEL_BUILD_DIR) / "testtmp" / "foundation" /
                                (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void writefile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string readfile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Packs every file below dir/src into dir/t.pak (call through ASSERT_NO_FATAL_FAILURE).
inline void writesourcepack(const std::filesystem::path& dir) {
    std::vector<PackSourceFile> files;
    std::string error;
    ASSERT_TRUE(collectpackfiles({(dir / "src").string()}, files, error)) << error;
    ASSERT_TRUE(writepack((dir / "t.pak").string(), files, error)) << error;
}

// Little-endian byte building for hand-made files.
struct Bytes {
    std::string s;
    Bytes& u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& u16(uint16_t v) {
        s.push_back(char(v & 0xFF));
        s.push_back(char(v >> 8));
        return *this;
    }
    Bytes& raw(const std::string& t) {
        s += t;
        return *this;
    }
    size_t size() const { return s.size(); }
};
