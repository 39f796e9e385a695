// A started runtime with a scratch directory for files; the heaps are destroyed afterwards.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/fault.h"
#include "platform/kernel/kernel_private.h"
#include "core/file_private.h"
#include "core/runtime_private.h"

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fault_reset();
    runtime_start();
    files_init();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        std::string("zuvo_") + info->test_suite_name() + "_" + info->name() + "_" + scratch_owner();
    std::replace(name.begin(), name.end(), '/', '_');  // parameterised test names
    scratch_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(scratch_);
    std::filesystem::create_directories(scratch_);
  }

  void TearDown() override {
    libraries_end();
    HeapDestroy(runtime_object_heap());
    HeapDestroy(runtime_string_heap());
    HeapDestroy(runtime_chain_heap());
    std::filesystem::remove_all(scratch_);
  }

  // The end steps of the libraries the test started; engine fixtures end the whole engine.
  virtual void libraries_end() { files_end(); }

  // The number of the test process that first set up a runtime, handed to its children: on
  // Windows a death test's child is a new run of the program, not a fork, and must use the
  // scratch directory its parent reads afterwards.
  static std::string scratch_owner() {
    static constexpr const char* key = "ZUVO_TEST_SCRATCH_OWNER";
    if (const char* owner = std::getenv(key)) return owner;
    const std::string own = std::to_string(::getpid());
#ifdef _WIN32
    _putenv_s(key, own.c_str());
#else
    setenv(key, own.c_str(), 0);
#endif
    return own;
  }

  // A path in the scratch directory.
  std::string path(const char* name) const { return (scratch_ / name).string(); }

 private:
  std::filesystem::path scratch_;
};
