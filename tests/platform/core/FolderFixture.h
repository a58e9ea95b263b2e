// A fresh folder per test, removed with all it holds afterwards, and short ways to put
// files in it and read them back.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class FolderFixture : public testing::Test {
public:
    void SetUp() override {
        char pattern[] = "/tmp/kvarnel-storage-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string In(const std::string& name) const { return dir + "/" + name; }
    void Put(const std::string& name, const std::string& content) const {
        std::ofstream(In(name), std::ios::binary) << content;
    }
    std::string Get(const std::string& name) const {
        std::ifstream in(In(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string dir;
};
