/*
 * Exercises the host side of a guest run without booting anything: reading a tree's machine
 * description, turning options into the guest's argv, files and bounds, and placing the files a
 * guest sent back. Each test works in a Scratch directory removed when it goes out of scope. The
 * argv test sets only some options, so the expected values of the rest, such as --mqueue-jobs and
 * --output-cap, are those Options starts with.
 */
#include "guest_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "files.h"

namespace posixrt {
namespace {

namespace fs = std::filesystem;

// A fresh directory under /tmp for one test, removed with everything in it on destruction.
struct Scratch {
  std::string dir;
  Scratch() {
    char pattern[] = "/tmp/posixrt-guest-run-test-XXXXXX";
    // mkdtemp fills in the X's of the pattern in place and returns it.
    dir = mkdtemp(pattern);
  }
  ~Scratch() { fs::remove_all(dir); }
  // Makes any parent directories the name needs before writing.
  void write(const std::string& name, const std::string& text) const {
    fs::create_directories(fs::path(dir + "/" + name).parent_path());
    std::ofstream(dir + "/" + name) << text;
  }
};

TEST(ReadGuestMachine, ReadsTheTreesMachineOrNothing) {
  Scratch s;
  auto none = read_guest_machine(s.dir);
  ASSERT_TRUE(none) << none.error();
  // No description file: the call succeeds and the optional is empty.
  EXPECT_FALSE(*none);

  // The doubled space after "virt" checks that machine words are split on any whitespace.
  s.write("posixrt-guest.txt",
          "machine qemu-system-arm -M virt  -m 512\nkernel /k/vmlinuz\nimage /k/initramfs.gz\n"
          "append console=ttyAMA0 rdinit=/init quiet\n");
  auto m = read_guest_machine(s.dir);
  ASSERT_TRUE(m) << m.error();
  ASSERT_TRUE(*m);
  EXPECT_EQ((*m)->qemu, (std::vector<std::string>{"qemu-system-arm", "-M", "virt", "-m", "512"}));
  EXPECT_EQ((*m)->kernel, "/k/vmlinuz");
  EXPECT_EQ((*m)->image, "/k/initramfs.gz");
  EXPECT_EQ((*m)->append, "console=ttyAMA0 rdinit=/init quiet");

  // "bios" on the fourth line must be refused with that line's number.
  s.write("posixrt-guest.txt", "machine qemu\nkernel k\nimage i\nbios b\n");
  auto bad = read_guest_machine(s.dir);
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().find("posixrt-guest.txt:4: 'bios' is not a key"), std::string::npos);
  // kernel is missing, so the description is refused.
  s.write("posixrt-guest.txt", "machine qemu\nimage i\n");
  EXPECT_FALSE(read_guest_machine(s.dir));
}

TEST(GuestRequest, PassesTheOptionsAndSendsTheBaselineAndDurations) {
  Scratch s;
  s.write("tree/posixrt-durations.tsv", "sigaction/1-1\t0.5\n");
  s.write("work/base/arm.baseline", "sigaction/1-1 PASS\n");
  Options o;
  o.command = "run";
  o.tree = s.dir + "/tree";
  o.jobs = 3;
  o.timeout = 2.5;
  o.timeout_multiplier = 4;
  o.repeat = 2;
  o.tap = "-";
  o.json = "r.json";
  o.log_dir = "logs";
  o.baseline = "base/arm.baseline";
  o.operands = {"sigaction", "-"};
  GuestMachine machine{{"qemu"}, "k", "i", ""};
  const fs::path before = fs::current_path();
  // The relative baseline is read from the process's working directory, so the test moves there
  // and moves back at the end.
  fs::current_path(s.dir + "/work");
  auto r = guest_request(o, machine, s.dir + "/work", 10);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->argv, (std::vector<std::string>{"run",
                                               "--tree",
                                               "/posixrt",
                                               "--jobs",
                                               "3",
                                               "--mqueue-jobs",
                                               "2",
                                               "--start-burst",
                                               "8",
                                               "--timeout",
                                               "2.5",
                                               "--timeout-multiplier",
                                               "4",
                                               "--output-cap",
                                               "1048576",
                                               "--repeat",
                                               "2",
                                               "--tap",
                                               "-",
                                               "--json",
                                               "/out/report.json",
                                               "--log-dir",
                                               "/out/logs/",
                                               "--baseline",
                                               "base/arm.baseline",
                                               "--",
                                               "sigaction",
                                               "-"}));
  EXPECT_EQ(r->cwd, s.dir + "/work");
  ASSERT_EQ(r->files.size(), 2u);
  // The baseline lands at the host path, its leading slash dropped as a path in the guest's root.
  EXPECT_EQ(r->files[0].path, s.dir.substr(1) + "/work/base/arm.baseline");
  EXPECT_EQ(r->files[0].data, "sigaction/1-1 PASS\n");
  EXPECT_EQ(r->files[1].path, "run.d/durations.tsv");
  EXPECT_EQ(r->files[1].data, "sigaction/1-1\t0.5\n");
  // Every bound grows with the multiplier; the run's with the tests.
  EXPECT_DOUBLE_EQ(r->run_timeout, 60 * 4 + 10 * 2 * 2.5 * 4);
  EXPECT_DOUBLE_EQ(r->boot_timeout, 90 * 4);

  Options bad = o;
  bad.emulator = "qemu-arm";
  // A booted tree takes no --emulator.
  EXPECT_FALSE(guest_request(bad, machine, "/", 1));
  bad = o;
  // An unreadable baseline is an error that names it.
  bad.baseline = "missing.baseline";
  auto missing = guest_request(bad, machine, s.dir + "/work", 1);
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("missing.baseline"), std::string::npos);
  bad = o;
  bad.baseline = "/proc/self/status";
  // /proc is the guest's own, so a baseline there is refused.
  EXPECT_FALSE(guest_request(bad, machine, "/", 1));
  fs::current_path(before);
}

TEST(PlaceGuestFiles, PutsEveryReportWhereTheOptionsSay) {
  Scratch s;
  // An older durations file the returned one must replace.
  s.write("tree/posixrt-durations.tsv", "old\n");
  Options o;
  o.tree = s.dir + "/tree";
  o.json = s.dir + "/r.json";
  o.junit = s.dir + "/r.xml";
  o.log_dir = s.dir + "/logs";
  GuestRun run;
  run.files = {{"report.json", "{}"},
               {"report.xml", "<x/>"},
               {"logs/sigaction/1-1.log", "log 1"},
               {"logs/kill/2-1.run2.log", "log 2"},
               {"stdout", "not a report"},
               {"durations.tsv", "new\n"}};
  auto placed = place_guest_files(o, run);
  ASSERT_TRUE(placed) << placed.error();
  EXPECT_EQ(*read_file(o.json), "{}");
  EXPECT_EQ(*read_file(o.junit), "<x/>");
  EXPECT_EQ(*read_file(o.log_dir + "/sigaction/1-1.log"), "log 1");
  EXPECT_EQ(*read_file(o.log_dir + "/kill/2-1.run2.log"), "log 2");
  EXPECT_EQ(*read_file(o.tree + "/posixrt-durations.tsv"), "new\n");

  // With recording off, the newer durations are dropped and "new" stays.
  o.record_durations = false;
  run.files["durations.tsv"] = "newer\n";
  ASSERT_TRUE(place_guest_files(o, run));
  EXPECT_EQ(*read_file(o.tree + "/posixrt-durations.tsv"), "new\n");

  // With --junit asked for and its report gone, placing fails naming that option.
  run.files.erase("report.xml");
  auto lost = place_guest_files(o, run);
  ASSERT_FALSE(lost);
  EXPECT_NE(lost.error().find("--junit"), std::string::npos);
}

}  // namespace
}  // namespace posixrt
