// A fresh application and main window per test, a scratch folder that also
// serves as the home directory, and small model files of our own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/support/Message.h"
#include "platform/testing/Responder.h"
#include "shell/Appwindow.h"
#include "view/DView.h"
#include "view/ViewPulser.h"

namespace shell_test {

// A tetrahedron in the exporter's layout; its largest coordinate is 2.
inline const char* const kTetra =
    "Named object: \"Tetra\"\n"
    "Tri-mesh, Vertices: 4     Faces: 4\n"
    "Vertex list:\n"
    "Vertex 0:  X: 1.0     Y: 1.0     Z: 1.0\n"
    "Vertex 1:  X: -1.0     Y: -1.0     Z: 1.0\n"
    "Vertex 2:  X: -1.0     Y: 1.0     Z: -1.0\n"
    "Vertex 3:  X: 1.0     Y: -1.0     Z: -2.0\n"
    "Face list:\n"
    "Face 0:    A:0 B:1 C:2 AB:1 BC:1 CA:1\n"
    "Face 1:    A:0 B:3 C:1 AB:1 BC:1 CA:1\n"
    "Face 2:    A:0 B:2 C:3 AB:1 BC:1 CA:1\n"
    "Face 3:    A:1 B:3 C:2 AB:1 BC:1 CA:1\n";

// Three vertices and no face list.
inline const char* const kPoints =
    "Tri-mesh, Vertices: 3     Faces: 0\n"
    "Vertex list:\n"
    "Vertex 0:  X: 0.5     Y: 0.0     Z: 0.0\n"
    "Vertex 1:  X: 0.0     Y: -0.25     Z: 0.0\n"
    "Vertex 2:  X: 0.0     Y: 0.0     Z: 0.125\n";

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs a shell command and gives what it printed on standard output.
inline std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    pclose(pipe);
    return out;
}

// Also notes which animation thread existed when each alert came up.
class NotingResponder : public kvarnel_testing::Responder {
public:
    bool AlertShown(const BAlert& alert, int32* button) override {
        threadAtAlert.push_back(ViewPulseThreadID);
        return Responder::AlertShown(alert, button);
    }
    std::vector<thread_id> threadAtAlert;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kvarnel-shell-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        home = dir + "/home";
        std::filesystem::create_directories(home);
        const char* oldHome = getenv("HOME");
        hadHome = oldHome != nullptr;
        savedHome = oldHome ? oldHome : "";
        setenv("HOME", home.c_str(), 1);
        window = new Appwindow(kAppwindowFrame);
        kvarnel_testing::ProcessEvents();
    }

    void TearDown() override {
        if (window != nullptr) {
            window->Lock();
            window->Quit();
        }
        kvarnel_testing::ProcessEvents();
        if (hadHome) {
            setenv("HOME", savedHome.c_str(), 1);
        } else {
            unsetenv("HOME");
        }
        std::filesystem::remove_all(dir);
    }

    // Writes a file below the scratch folder and gives its absolute path.
    std::string Write(const std::string& name, const std::string& content) {
        const std::filesystem::path path = std::filesystem::path(dir) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    void Post(uint32 code) {
        BMessage message(code);
        window->PostMessage(&message);
        kvarnel_testing::ProcessEvents();
    }

    // File > Load with this file chosen in the panel.
    void Load(const std::string& path) {
        responder.ChooseFiles({path});
        Post(MENU_LOAD);
    }

    // File > Save with this name typed in this folder.
    void Save(const std::string& folder, const std::string& name) {
        responder.TypeName(folder, name);
        Post(MENU_SAVE);
    }

    BApplication app{"application/x-vnd.Kvarnel-shell-test"};
    NotingResponder responder;
    Appwindow* window = nullptr;
    std::string dir;
    std::string home;

private:
    bool hadHome = false;
    std::string savedHome;
};

}  // namespace shell_test
