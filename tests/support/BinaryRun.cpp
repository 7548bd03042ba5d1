/*
 * Starts the game through the shell, gathers its output and exit code, and reads back the JSON and
 * SQLite files the run left. runAndRead() chains these steps in that order, since the files are
 * complete only once pclose() has waited for the process. A missing file shows up as a discarded
 * JSON value or an empty map.
 */
#include "tests/support/BinaryRun.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace testsupport {

BinaryRun runBinary(const std::string& args, const std::string& env) {
    std::string cmd = env.empty() ? std::string() : env + " ";
    cmd += std::string(WINGSUIT_BINARY) + " " + args + " 2>&1";
    BinaryRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.output += buf;
    const int st = pclose(p);
    // popen() goes through sh, so this is the shell's status: a command it cannot find gives 127,
    // not -1.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::filesystem::path scratchDir(const std::string& name) {
    const auto d = std::filesystem::temp_directory_path() /
                   ("wingsuit-" + name + "-" + std::to_string(::getpid()));
    // An earlier process with the same id may have left this folder behind.
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

nlohmann::json readJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(in, nullptr, false);
}

std::map<std::string, std::string> readStore(const std::filesystem::path& dataDir) {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dataDir / "settings.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                out[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
                    reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        sqlite3_finalize(s);
    }
    // A failed open can still hand back a handle, so the close stands outside the if; closing null
    // does nothing.
    sqlite3_close(db);
    return out;
}

BinaryRun runAndRead(const std::string& args, const std::filesystem::path& report,
                     const std::filesystem::path& dataDir) {
    BinaryRun r = runBinary(args);
    r.report = readJson(report);
    r.store = readStore(dataDir);
    return r;
}

}  // namespace testsupport
