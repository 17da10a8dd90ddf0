// The floor under bench/cli_batch.sh: COUNT files of BYTES bytes written into FOLDER on
// JOBS threads exactly as a batch writes its listings (WriteOutputFile with each file's
// writeback started, one SyncOutputs at the end), with nothing read or converted. Prints
// the seconds it took.
//
//   write_files FOLDER COUNT JOBS BYTES [--no-sync]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "cli/OutputFile.h"
#include "common/FileUtil.h"

int main(int argc, char** argv) {
  if (argc != 5 && !(argc == 6 && std::string(argv[5]) == "--no-sync")) {
    std::fprintf(stderr, "usage: write_files FOLDER COUNT JOBS BYTES [--no-sync]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const long count = std::atol(argv[2]);
  const long jobs = std::atol(argv[3]);
  const std::string bytes(static_cast<std::size_t>(std::atol(argv[4])), 'x');
  const bool sync = argc == 5;
  const auto durability =
      sync ? listorama::Durability::WritebackStarted : listorama::Durability::Unsynced;

  listorama::NewFileMode();  // as the batch does, before the threads
  const auto start = std::chrono::steady_clock::now();
  std::atomic<long> next{0};
  std::atomic<bool> failed{false};
  std::vector<std::thread> threads;
  for (long t = 0; t < jobs; ++t)
    threads.emplace_back([&] {
      for (long i; (i = next.fetch_add(1)) < count;) {
        const std::string path = folder + "/file" + std::to_string(i) + ".rtf";
        if (const listorama::Status written = listorama::WriteOutputFile(path, bytes, durability);
            !written) {
          std::fprintf(stderr, "%s\n", written.error().Message().c_str());
          failed = true;
        }
      }
    });
  for (std::thread& t : threads) t.join();
  if (sync) {
    if (const listorama::Status synced = listorama::SyncOutputs(folder); !synced) {
      std::fprintf(stderr, "%s\n", synced.error().Message().c_str());
      failed = true;
    }
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%.3f\n", took.count());
  return failed ? 1 : 0;
}
