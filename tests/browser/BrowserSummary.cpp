// SPDX-License-Identifier: MIT
// The table of every browser stage, once they have all run: per engine, way of reaching the pages and layout,
// whether text, title, mode, charset, pixels, DOM, icons, focus, frames and the remembered unlock are equal to the original's in every measured
// page ("=", "DIFF", "-" where no stage measured it), and the differences that are listed with their reason.
// Reads what each stage left in the folder named (TSummary::Print), prints the table and writes it beside the
// folder as browser-summary.txt. Exits 1 when a layout of ours differs somewhere without a reason listed.
// "--clear FOLDER" empties the folder first, before the stages run.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

namespace {

using TKey = std::tuple<std::string, std::string, std::string>;  // engine, way, layout

constexpr const char* kEngines[] = {"chromium", "firefox", "webkit"};
constexpr const char* kWays[] = {"file", "http"};
constexpr const char* kLayouts[] = {"modern", "clear", "locked"};
constexpr const char* kColumns[] = {"text", "title", "mode",   "charset", "pixels",
                                    "DOM",  "icons", "focus", "frames",  "remembered"};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--clear") {
        std::error_code ignored;
        std::filesystem::remove_all(argv[2], ignored);
        std::filesystem::remove(std::filesystem::path(argv[2]).parent_path() / "browser-summary.txt", ignored);
        std::filesystem::create_directories(argv[2], ignored);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: browser_summary [--clear] FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::map<TKey, std::map<std::string, bool>> cells;
    std::map<TKey, std::map<std::string, std::vector<std::string>>> notes;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string kind, engine, way, layout, column;
            words >> kind >> engine >> way >> layout >> column;
            const TKey key{engine, way, layout};
            if (kind == "cell") {
                std::string mark;
                words >> mark;
                auto [cell, added] = cells[key].try_emplace(column, mark == "=");
                if (!added)
                    cell->second = cell->second && mark == "=";
            } else if (kind == "note") {
                std::string why;
                std::getline(words >> std::ws, why);
                notes[key][column].push_back(why);
            }
        }
    }
    std::string table = "browser stages, each column equal to the original in every page measured (= equal, DIFF "
                        "not, - not measured, skipped: the engine did not start)\n";
    char row[256];
    std::snprintf(row, sizeof row, "%-9s %-5s %-7s", "engine", "way", "layout");
    table += row;
    for (const char* column : kColumns) {
        std::snprintf(row, sizeof row, " %s", column);
        table += row;
    }
    table += "\n";
    std::string listed;
    std::string unexplained;
    for (const char* engine : kEngines)
        for (const char* way : kWays)
            for (const char* layout : kLayouts) {
                const TKey key{engine, way, layout};
                const auto found = cells.find(key);
                std::snprintf(row, sizeof row, "%-9s %-5s %-7s", engine, way, layout);
                table += row;
                if (found == cells.end()) {
                    table += " skipped\n";
                    continue;
                }
                for (const char* column : kColumns) {
                    const auto cell = found->second.find(column);
                    const char* mark = cell == found->second.end() ? "-" : cell->second ? "=" : "DIFF";
                    std::snprintf(row, sizeof row, " %-*s", static_cast<int>(std::strlen(column)), mark);
                    table += row;
                    if (cell == found->second.end() || cell->second)
                        continue;
                    const std::string where = std::string(engine) + " " + way + " " + layout + " " + column;
                    const auto why = notes.find(key);
                    if (why != notes.end() && why->second.count(column) != 0)
                        for (const std::string& reason : why->second.at(column))
                            listed += "  " + where + ": " + reason + "\n";
                    else
                        unexplained += "  " + where + "\n";
                }
                table += "\n";
            }
    if (!listed.empty())
        table += "not equal, for a reason listed:\n" + listed;
    if (!unexplained.empty())
        table += "not equal, and no reason listed (see the stage's own table):\n" + unexplained;
    std::fputs(table.c_str(), stdout);
    std::ofstream(folder.parent_path() / "browser-summary.txt") << table;
    return unexplained.empty() ? 0 : 1;
}
