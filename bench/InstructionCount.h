#pragma once
// Instruction counts of a benchmark's own work as callgrind counts them:
// repeatable to the instruction on a shared machine, where times are not.
// The benchmark runs its own executable again under valgrind with a flag
// that makes it do only the counted work, and reads the total callgrind
// prints ("Collected : n"). Collection can be limited to the functions
// whose names match a pattern (callgrind's --toggle-collect), so start-up,
// fixtures and warm-up runs outside them drop out.
//
// A sanitizer build never counts (valgrind cannot run its runtime), nor
// does a machine without valgrind: the text says so instead of a number.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace bench {

struct SInstructionCount {
    long long instructions = -1; // -1: not counted
    std::string why;             // why not, when not counted
};

// Runs this executable with `arguments` under callgrind. `collect`, when not
// empty, is a function name pattern: only instructions executed inside the
// matching functions count. `profile`, when not empty, keeps callgrind's
// output file there (for callgrind_annotate).
inline SInstructionCount CountOwnInstructions(const std::string& arguments, const std::string& collect = {},
                                              const std::string& profile = {})
{
    SInstructionCount count;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    (void)arguments;
    (void)collect;
    (void)profile;
    count.why = "not counted in a sanitizer build";
#else
    if (std::system("valgrind --version >/dev/null 2>&1") != 0) {
        count.why = "not counted (valgrind is not installed)";
        return count;
    }
    std::string command = "valgrind --tool=callgrind --callgrind-out-file=" + (profile.empty() ? "/dev/null" : profile);
    if (!collect.empty())
        command += " --collect-atstart=no '--toggle-collect=" + collect + "'";
    command += " /proc/" + std::to_string(static_cast<long long>(::getpid())) + "/exe " + arguments + " 2>&1";
    std::fflush(stdout);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        count.why = "not counted (valgrind did not start)";
        return count;
    }
    long long collected = -1;
    char line[512];
    while (std::fgets(line, sizeof line, pipe))
        if (const char* at = std::strstr(line, "Collected : "))
            collected = std::atoll(at + 12);
    if (::pclose(pipe) != 0 || collected < 0) {
        count.why = "not counted (valgrind failed)";
        return count;
    }
    count.instructions = collected;
#endif
    return count;
}

// "41.9 M" (one decimal, millions) or the reason it was not counted.
inline std::string MillionsText(double instructions)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f M", instructions / 1e6);
    return text;
}

} // namespace bench
