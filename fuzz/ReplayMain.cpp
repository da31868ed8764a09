// Feeds files to a harness's LLVMFuzzerTestOneInput, one call per file, so
// the corpus and the saved reproducers run as ordinary tests without
// libFuzzer. Arguments are files or folders (read recursively, in name
// order). Fails when no input at all was found: an empty or misplaced corpus
// must not pass unnoticed. A broken property aborts the program.
//
//   --cpu-seconds-per-input=N   also fails when one input takes more than N s
//                               of processor time, as libFuzzer's -timeout
//                               does: for the inputs saved as time-outs.
#include <algorithm>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> InputsUnder(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> files;
  if (std::filesystem::is_directory(path)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
      if (entry.is_regular_file()) files.push_back(entry.path());
  } else if (std::filesystem::is_regular_file(path)) {
    files.push_back(path);
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string limitOption = "--cpu-seconds-per-input=";
  double limitSeconds = 0;  // 0: no limit
  std::size_t replayed = 0, overran = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind(limitOption, 0) == 0) {
      limitSeconds = std::stod(argument.substr(limitOption.size()));
      continue;
    }
    for (const auto& file : InputsUnder(argument)) {
      const std::string bytes = ReadAll(file);
      std::fprintf(stderr, "%s\n", file.string().c_str());
      const std::clock_t start = std::clock();
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
      if (limitSeconds > 0 && seconds > limitSeconds) {
        std::fprintf(stderr, "  took %.1f s of processor time, over the limit of %.1f s\n", seconds, limitSeconds);
        ++overran;
      }
      ++replayed;
    }
  }
  std::printf("replayed %zu inputs, %zu over the time limit\n", replayed, overran);
  return replayed > 0 && overran == 0 ? 0 : 1;
}
