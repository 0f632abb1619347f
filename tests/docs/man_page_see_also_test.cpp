// The manual page's SEE ALSO names the installed guide and each of its pages,
// so a page added to docs/ is named there too.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The SEE ALSO section: from its heading to the next one or the end.
std::string seeAlso(const std::string& page) {
  const std::size_t start = page.find("\n.SH SEE ALSO\n");
  if (start == std::string::npos) return {};
  const std::size_t end = page.find("\n.SH ", start + 1);
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start) + "\n";
}

TEST(ManPage, SeeAlsoNamesTheGuideAndEveryPage) {
  const std::filesystem::path source(KOVA_SOURCE_DIR);
  const std::string section = seeAlso(readFile(source / "docs/kova4.1"));
  ASSERT_FALSE(section.empty()) << "docs/kova4.1 has no SEE ALSO section";
  EXPECT_NE(section.find("/usr/share/doc/kova4/README.md"), std::string::npos);
  EXPECT_NE(section.find("/usr/share/doc/kova4/docs/"), std::string::npos);
  int pages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(source / "docs")) {
    if (entry.path().extension() != ".md") continue;
    ++pages;
    const std::string name = entry.path().filename().string();
    const bool named = section.find("\n.I " + name + "\n") != std::string::npos ||
                       section.find("\n.IR " + name + " ") != std::string::npos;
    EXPECT_TRUE(named) << "SEE ALSO in docs/kova4.1 does not name docs/" << name;
  }
  EXPECT_GT(pages, 0);
}

}  // namespace
