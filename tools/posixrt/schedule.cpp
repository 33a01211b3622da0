/*
 * Orders test jobs longest-expected-first and hands them out under a cap on how many message-queue
 * tests run at once. Expected times come from a tab-separated durations file, or else from the
 * catalogue's slow flag. Schedule sorts its jobs once when built. Each next() removes the first
 * pending job that may start, and finished() must follow for each taken job so the queue count
 * falls again. RunScheduler puts a Pacer in front and keeps every job it hands out, indexed for
 * the job loop.
 */
#include "schedule.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "files.h"

namespace posixrt {

Durations read_durations(const std::string& path) {
  Durations d;
  // No file yet (a first run) or an unreadable one: every test is guessed.
  auto text = read_file(path);
  if (!text) return d;
  std::istringstream f(*text);
  std::string line;
  while (std::getline(f, line)) {
    auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    char* end = nullptr;
    std::string num = line.substr(tab + 1);
    double s = strtod(num.c_str(), &end);
    // strtod must consume at least one character and the value must be non-negative, which NaN
    // also fails; a later line for the same id replaces an earlier one.
    if (end != num.c_str() && s >= 0) d[line.substr(0, tab)] = s;
  }
  return d;
}

bool write_durations(const std::string& path, const Durations& d) {
  // The process id keeps the temporary files of concurrent writers apart; rename then replaces
  // path in one step.
  std::string tmp = path + ".tmp." + std::to_string(getpid());
  {
    std::ofstream f(tmp);
    if (!f) return false;
    for (const auto& [id, s] : d) f << id << '\t' << s << '\n';
    if (!f.flush()) {
      unlink(tmp.c_str());
      return false;
    }
  }
  return rename(tmp.c_str(), path.c_str()) == 0;
}

double next_estimate(const Durations& d, const std::string& id, double measured) {
  auto it = d.find(id);
  if (it == d.end() || measured <= it->second) return measured;
  // Example: with a history of 2.0, a measured 4.0 gives 3.0, while a measured 0.5 gives 0.5.
  return (it->second + measured) / 2;
}

double expected_seconds(const std::string& id, const Durations& d, const Catalogue& cat) {
  auto it = d.find(id);
  if (it != d.end()) return it->second;
  const CatalogueEntry* e = cat.find(id);
  return e && e->slow ? kGuessSlow : kGuessQuick;
}

bool uses_message_queues(const std::string& id, const Catalogue& cat) {
  const CatalogueEntry* e = cat.find(id);
  if (e) return e->subsystem == "mqueue";
  // Ids missing from the catalogue fall back to the mq_ prefix test.
  return id.rfind("mq_", 0) == 0;
}

Schedule::Schedule(const std::vector<std::string>& ids, int repeat, const Durations& d,
                   const Catalogue& cat, int mqueue_limit)
    : mqueue_limit_(mqueue_limit) {
  std::vector<std::pair<double, std::string>> order;
  for (const auto& id : ids) order.push_back({expected_seconds(id, d, cat), id});
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  // Runs of one test are spread out: all first runs, then all second runs.
  for (int run = 1; run <= repeat; ++run)
    for (const auto& [s, id] : order) pending_.push_back({id, run, uses_message_queues(id, cat)});
}

Schedule::Schedule(std::vector<Estimate> jobs, int mqueue_limit) : mqueue_limit_(mqueue_limit) {
  std::stable_sort(jobs.begin(), jobs.end(),
                   [](const Estimate& a, const Estimate& b) {
                     return a.job.run != b.job.run ? a.job.run < b.job.run : a.seconds > b.seconds;
                   });
  for (auto& e : jobs) pending_.push_back(std::move(e.job));
}

const Job* Schedule::next() {
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    // A limit of zero or less leaves queue tests unbounded.
    if (it->mqueue && mqueue_limit_ > 0 && mqueue_running_ >= mqueue_limit_) continue;
    // The job is copied into taken_ before erase, so the returned pointer stays valid only until
    // the next call.
    taken_ = *it;
    pending_.erase(it);
    if (taken_.mqueue) ++mqueue_running_;
    return &taken_;
  }
  return nullptr;
}

void Schedule::finished(const Job& j) {
  if (j.mqueue) --mqueue_running_;
}

RunScheduler::RunScheduler(std::vector<Estimate> jobs, int mqueue_limit, Pacer pacer)
    : schedule_(std::move(jobs), mqueue_limit), pacer_(std::move(pacer)) {}

std::optional<std::size_t> RunScheduler::next(std::size_t running) {
  // The pacer is asked first, so a refused start leaves the schedule untouched.
  if (!pacer_.may_start(running)) return std::nullopt;
  const Job* job = schedule_.next();
  if (!job) return std::nullopt;
  handed_.push_back(*job);
  pacer_.started(handed_.size() - 1);
  return handed_.size() - 1;
}

void RunScheduler::finished(std::size_t handed) {
  schedule_.finished(handed_[handed]);
  pacer_.finished(handed);
}

}  // namespace posixrt
