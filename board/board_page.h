// The board's page, built into the server: its files by the path they are served at.
#pragma once
#include <vector>

struct PageFile {
  const char* path;
  const char* type;
  const char* body;
};

const std::vector<PageFile>& board_page_files();
