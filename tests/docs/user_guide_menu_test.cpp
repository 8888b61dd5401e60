// The user's guide and the README against the view's own menu: every command with its shortcut, and no row
// for a command the view does not have.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "formlib/formlib.h"
#include "forms/form_descs.h"

namespace {

// Two sets of menu, command and shortcut are compared: one collected from the main form's
// component descriptions, the other parsed from the guide's Markdown table. Row order does not
// matter, but an entry on one side alone fails the test, so a changed caption or shortcut must be
// changed in the guide too. The README is held to less: its controls section only has to contain
// each shortcut's text.
struct Command {
    std::string menu, command, shortcut;
    bool operator<(const Command &o) const {
        return std::tie(menu, command, shortcut) < std::tie(o.menu, o.command, o.shortcut);
    }
    bool operator==(const Command &o) const { return !(*this < o) && !(o < *this); }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Command's namespace; a
// failed comparison then prints readable rows.
void PrintTo(const Command &c, std::ostream *os) { *os << c.menu << " / " << c.command << " / " << c.shortcut; }

std::string WithoutAccelerator(const char *caption) {
    std::string s;
    for (const char *p = caption; *p; ++p)
        if (*p != '&') s += *p;
    return s;
}

// Strips spaces only. For " Ctrl+P " a is 1 and b is 6, which keeps 6 characters; a text of blanks
// alone gives an empty string.
std::string Trim(const std::string &s) {
    const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A file that cannot be opened gives an empty string, so callers must check for it.
std::string ReadText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The items of the main form's menus, as its form resource makes them.
std::set<Command> ViewCommands() {
    // Collected in a pass of its own, so an item finds its menu even where the menu is described
    // later.
    std::map<std::string, std::string> menus;  // top-level item name -> its caption
    for (int i = 0; i < MainFormDesc.componentCount; ++i) {
        const formlib::ComponentDesc &c = MainFormDesc.components[i];
        if (c.kind == formlib::Kind::MenuItem && c.parent && std::string(c.parent) == MainFormDesc.menu)
            menus[c.name] = WithoutAccelerator(c.caption);
    }
    std::set<Command> commands;
    for (int i = 0; i < MainFormDesc.componentCount; ++i) {
        const formlib::ComponentDesc &c = MainFormDesc.components[i];
        // Only direct children of a top-level item count; items nested deeper are left out.
        if (c.kind != formlib::Kind::MenuItem || !c.parent || !menus.count(c.parent)) continue;
        commands.insert({menus[c.parent], WithoutAccelerator(c.caption), formlib::ShortCutToText(c.shortCut)});
    }
    return commands;
}

// The rows of the first table after the heading: "| menu | command | shortcut | what it does |".
std::set<Command> GuideMenuTable(const std::string &text, const std::string &heading) {
    std::set<Command> rows;
    // Without the heading there is nothing to read and the result is an empty set.
    std::istringstream in(text.substr(text.find(heading) == std::string::npos ? text.size() : text.find(heading)));
    std::string line;
    bool inTable = false;
    int seen = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("|", 0) != 0) {
            if (inTable) break;
            continue;
        }
        inTable = true;
        if (++seen <= 2) continue;  // the header and the rule under it
        std::vector<std::string> cells;
        // The leading bar is dropped first, or cells[0] would be empty and every column would
        // shift by one.
        std::istringstream row(line.substr(1));
        std::string cell;
        while (std::getline(row, cell, '|')) cells.push_back(Trim(cell));
        if (cells.size() >= 3) rows.insert({cells[0], cells[1], cells[2]});
    }
    return rows;
}

TEST(UserGuide, MenuTableListsEveryCommandOfTheViewWithItsShortcutAndNoOther) {
    const std::set<Command> view = ViewCommands();
    // Without this check, two empty sets would compare equal and the test would prove nothing.
    ASSERT_GE(view.size(), 7u) << "the main form's menu items were not found";
    const std::string guide = ReadText(CUBRIX_DOCS_DIR "user-guide.md");
    ASSERT_FALSE(guide.empty());
    EXPECT_EQ(GuideMenuTable(guide, "## The menus"), view);
}

TEST(Readme, ControlsTableNamesEveryShortcutOfTheView) {
    const std::string readme = ReadText(CUBRIX_DOCS_DIR "../README.md");
    // If the controls heading is absent, substr throws and the test fails.
    const std::string table = readme.substr(0, readme.find("## Read on")).substr(readme.find("## Controls"));
    for (const Command &c : ViewCommands())
        EXPECT_NE(table.find(c.shortcut), std::string::npos) << c.menu << " / " << c.command << ": " << c.shortcut;
}

}  // namespace
