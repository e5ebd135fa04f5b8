// The engine benchmark's command line: every flag in any order, the usage on
// request, and a clear refusal of what it does not know.
#include "benchoptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using brimloload::bench::Mode;
using brimloload::bench::Options;
using brimloload::bench::parseOptions;

// Each row pairs an argument list with the mode, job count, folder and file that parseOptions must
// return. The word after --pallets or --limits is taken as the folder unless it is a flag:
// "--pallets --jobs 3" leaves the folder empty. After --limits, a number is read first, so in
// "--limits 5 keep" the 5 is the seconds and "keep" is the folder.
TEST(BenchOptions, EveryFlagWorksInAnyOrder) {
    const struct {
        std::vector<std::string> args;
        Mode mode;
        int jobs;
        std::string folder, file;
    } cases[] = {
        {{"--help"}, Mode::Help, 0, "", ""},
        {{"--verbose", "-h"}, Mode::Help, 0, "", ""},
        {{"--pallets", "views", "--jobs", "3"}, Mode::Pallets, 3, "views", ""},
        {{"--jobs", "3", "--pallets", "views"}, Mode::Pallets, 3, "views", ""},
        {{"--pallets", "--jobs", "3"}, Mode::Pallets, 3, "", ""},
        {{"--pallets"}, Mode::Pallets, 0, "", ""},
        {{"--limits", "5", "keep"}, Mode::Limits, 0, "keep", ""},
        {{"--verbose", "--limits"}, Mode::Limits, 0, "", ""},
        {{"--run", "a.mdb", "--budget", "2"}, Mode::Run, 0, "", "a.mdb"},
        {{"--budget", "2", "--check", "a.mdb"}, Mode::Check, 0, "", "a.mdb"},
        {{"--jobs", "2", "--pieces"}, Mode::Pieces, 2, "", ""},
        {{"--first", "3", "--jobs", "4", "--sets", "thpack1,thpack2"}, Mode::Sets, 4, "", ""},
    };
    for (const auto& c : cases) {
        // The arguments joined by spaces label every failed expectation, so the report names the
        // row's whole command line.
        std::string line;
        for (const std::string& a : c.args)
            line += a + ' ';
        const Options o = parseOptions(c.args);
        // A row counts as parsed only when the error text is empty, so an unexpected refusal shows
        // up here before the field comparisons.
        EXPECT_EQ(o.error, "") << line;
        EXPECT_EQ(o.mode, c.mode) << line;
        EXPECT_EQ(o.jobs, c.jobs) << line;
        EXPECT_EQ(o.folder, c.folder) << line;
        EXPECT_EQ(o.file, c.file) << line;
    }
}

// One call sets every flag that takes a value, wherever it stands, so each flag must take its own
// value and leave the others alone. --sets splits its value at commas and keeps the order.
TEST(BenchOptions, ValuesAreReadWhereverTheyStand) {
    const Options o = parseOptions({"--limits", "5", "keep", "--budget", "2.5", "--effort", "7",
                                    "--first", "3", "--sets", "thpack1,alonso2019", "--exchange"});
    EXPECT_EQ(o.limitSeconds, 5);
    EXPECT_EQ(o.budget, 2.5);
    EXPECT_EQ(o.effort, 7);
    EXPECT_EQ(o.first, 3);
    EXPECT_EQ(o.sets, (std::vector<std::string>{"thpack1", "alonso2019"}));
    EXPECT_TRUE(o.exchange);
}

// The expected error text is exact. An unknown flag is quoted. A valued flag at the end of the
// line says what it lacks: a value or a file. Two mode flags together are refused by naming both.
TEST(BenchOptions, WhatItDoesNotKnowIsRefusedByName) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--bogus"}, "unknown argument --bogus"},
        {{"--jobs"}, "--jobs needs a value"},
        {{"--run"}, "--run needs a file"},
        {{"--pallets", "--run", "a.mdb"}, "--pallets and --run cannot be run together"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseOptions(c.args).error, c.error) << c.args.front();
}

TEST(BenchOptions, TheUsageNamesEveryFlag) {
    const std::string usage = brimloload::bench::usage();
    // Each flag only has to appear somewhere in the usage text as a substring. --data and --dump
    // are checked here but not parsed above.
    for (const char* flag : {"--data", "--sets", "--first", "--budget", "--effort", "--jobs",
                             "--verbose", "--exchange", "--dump", "--pieces", "--pallets",
                             "--limits", "--run", "--check", "--help"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

} // namespace
