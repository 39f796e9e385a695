// Runs the game through zuvo-replay on the headless backend in a fresh working directory
// (links to the generated data files), with a script built in the test; gives back the
// trace, the texts drawn, the sounds played and the exit code.
#pragma once
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/key_codes.h"

namespace game_replay {

namespace fs = std::filesystem;
using nlohmann::json;

// Keys (scan codes) and menu button positions the scripts use.
inline constexpr int key_escape = DIK_ESCAPE;
inline constexpr int key_backspace = DIK_BACK;
inline constexpr int key_enter = DIK_RETURN;
inline constexpr int key_a = DIK_A;
inline constexpr int key_b = DIK_B;
inline constexpr int key_c = DIK_C;
inline constexpr int key_n = DIK_N;
inline constexpr int key_m = DIK_M;

// Input by frame; the pointer is tracked so moves can be given as absolute targets.
class Script {
 public:
  Script& move_to(int frame, int x, int y) {
    lines_.push_back(json{{"frame", frame}, {"move", {x - x_, y - y_}}});
    x_ = x;
    y_ = y;
    return *this;
  }
  Script& press(int frame) { return add(frame, "press", 1); }
  Script& release(int frame) { return add(frame, "release", 1); }
  Script& down(int frame, int key) { return add(frame, "down", key); }
  Script& up(int frame, int key) { return add(frame, "up", key); }
  // Down at `frame`, up at the next frame.
  Script& tap(int frame, int key) { return down(frame, key).up(frame + 1, key); }
  Script& focus(int frame, const char* state) {
    lines_.push_back(json{{"frame", frame}, {"focus", state}});
    return *this;
  }
  // The desktop asks the window to close.
  Script& close(int frame) {
    lines_.push_back(json{{"frame", frame}, {"close", true}});
    return *this;
  }
  // Pad 0 holds `buttons` (the script's names) from `frame` on, its stick at rest.
  Script& pad(int frame, std::vector<std::string> buttons) {
    lines_.push_back(json{{"frame", frame}, {"pad", {{"buttons", buttons}}}});
    return *this;
  }
  // Press at `frame` and release two frames later, where the pointer stands.
  Script& click(int frame) { return press(frame).release(frame + 2); }
  std::string text() const {
    std::string out;
    for (const json& line : lines_) out += line.dump() + "\n";
    return out;
  }

 private:
  Script& add(int frame, const char* field, int value) {
    lines_.push_back(json{{"frame", frame}, {field, {value}}});
    return *this;
  }
  std::vector<json> lines_;
  int x_ = 0;
  int y_ = 0;
};

struct Frame {
  json state;  // the trace line
  json texts;  // [[x, y, colour, text], ...]
};

struct Result {
  int exit_code = -1;
  std::vector<Frame> frames;
  // The first text drawn in frame `frame` that starts with `prefix`, or null.
  const json* text(std::size_t frame, const std::string& prefix) const {
    for (const json& entry : frames.at(frame).texts) {
      if (entry[3].get<std::string>().rfind(prefix, 0) == 0) return &entry;
    }
    return nullptr;
  }
  // The first frame from `from` on whose state satisfies `test`, or -1.
  template <typename Test>
  int find(Test test, int from = 0) const {
    for (std::size_t i = static_cast<std::size_t>(from); i < frames.size(); ++i) {
      if (test(frames[i].state)) return static_cast<int>(i);
    }
    return -1;
  }
};

inline std::vector<json> json_lines(const fs::path& path) {
  std::vector<json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  return lines;
}

// RGB pixels of a dumped frame, row by row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  std::uint32_t at(int x, int y) const {
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return p[0] | p[1] << 8 | p[2] << 16;  // 0x00BBGGRR
  }
};

inline Picture picture_read(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr);
  return picture;
}

// A working directory with the game's data; record files written there stay per fixture.
class GameReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / (std::string("zuvo-") + info->test_suite_name() + "-" +
                                        info->name() + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "png");
    for (const auto& entry : fs::directory_iterator(fs::path(ZUVO_BINARY_DIR) / "data")) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".bmp" || ext == ".wav")
        fs::create_symlink(entry.path(), dir_ / entry.path().filename());
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the script for at most `frames` frames with a fixed seed; frames listed in
  // `png_every` > 0 are dumped.
  Result run(const Script& script, int frames, const std::string& extra = "") {
    const fs::path script_path = dir_ / "script.jsonl";
    std::ofstream(script_path) << script.text();
    const std::string command = std::string("'") + ZUVO_BINARY_DIR + "/zuvo-replay' --data '" +
                                dir_.string() + "' --script '" + script_path.string() +
                                "' --frames " + std::to_string(frames) + " --seed 7 --trace '" +
                                (dir_ / "trace.jsonl").string() + "' --texts '" +
                                (dir_ / "texts.jsonl").string() + "' " + extra;
    const int status = std::system(command.c_str());
    Result result;
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Frames not presented (display inactive) have no lines.
    const auto states = json_lines(dir_ / "trace.jsonl");
    const auto texts = json_lines(dir_ / "texts.jsonl");
    for (std::size_t i = 0; i < states.size(); ++i) {
      result.frames.push_back(
          Frame{states[i], i < texts.size() ? texts[i]["texts"] : json::array()});
    }
    return result;
  }

  // Frame dumps need "--png" in `extra`: this gives the option for every k-th frame.
  std::string png_option(int every) const {
    return "--png '" + (dir_ / "png").string() + "' --png-every " + std::to_string(every);
  }
  Picture frame_picture(int frame) const {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", frame);
    return picture_read(dir_ / "png" / name);
  }

  fs::path file(const std::string& name) const { return dir_ / name; }
  std::string file_bytes(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  void file_write(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
  }

  fs::path dir_;
};

}  // namespace game_replay
