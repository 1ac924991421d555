// Stands in for libFuzzer: feeds a fuzz target each file of a corpus folder, whole and cut short.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " CORPUS_FOLDER\n";
        return 2;
    }
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> input(std::istreambuf_iterator<char>(file), {});
        for (std::size_t size = input.size(); size > 0; size = size * 7 / 8) {
            // A copy of the exact size, so that the address sanitizer sees a read past its end.
            const std::vector<std::uint8_t> prefix(input.begin(), input.begin() + size);
            LLVMFuzzerTestOneInput(prefix.data(), size);
        }
        ++replayed;
    }
    std::cout << "replayed " << replayed << " inputs\n";
    return replayed > 0 ? 0 : 1;
}
