// A fixture with a folder of its own for each test, removed afterwards, and small helpers to
// write and read files there.
#ifndef TOLV_TESTS_CLI_SCRATCH_FOLDER_H
#define TOLV_TESTS_CLI_SCRATCH_FOLDER_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tolv::testing {

class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep parallel test processes apart.
        folder = std::filesystem::temp_directory_path() /
                 ("tolv-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string file(const std::string &name, const std::string &text)
    {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    static std::string read(const std::filesystem::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path folder;
};

} // namespace tolv::testing

#endif
