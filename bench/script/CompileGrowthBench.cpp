// How compile time grows with the input. Each hostile shape is generated at
// a size and at twice that size and compiled by the built `sc` (a whole
// process, timed by its processor seconds); the ratio of the two times is
// the growth. A compiler whose steps are near-linear stays close to 2x;
// a quadratic step shows as 4x. Shapes:
//   unused chain  functions that each call the next, none called by main,
//                 so the unused-function pass peels them one by one
//   calls         main calls every one of many small functions
//   labels        one function with many labels, each jumped to
//   tags          one function that gives many new tags to its values
// The chain at 20,000 functions is a 0.6 MB script; its compile time is
// printed beside the one second it must stay well under. Figures are the
// best of RUNS.
//
// usage: bench_compile_growth [RUNS] [SCALE]   (SCALE divides the sizes)
#include "ChildSeconds.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string UnusedChain(int n)
{
    std::ostringstream s;
    for (int i = 0; i < n; ++i)
        s << "f" << i << "()\n{\n    return f" << i + 1 << "() + 1;\n}\n";
    s << "f" << n << "()\n{\n    return 0;\n}\nmain()\n{\n    return 0;\n}\n";
    return s.str();
}

std::string Calls(int n)
{
    std::ostringstream s;
    for (int i = 0; i < n; ++i)
        s << "f" << i << "(a)\n{\n    return a + " << i << ";\n}\n";
    s << "main()\n{\n    new n = 0;\n";
    for (int i = 0; i < n; ++i)
        s << "    n += f" << i << "(n);\n";
    s << "    return n;\n}\n";
    return s.str();
}

std::string Labels(int n)
{
    std::ostringstream s;
    s << "main()\n{\n    new n = 0;\n";
    for (int i = 0; i < n; ++i)
        s << "l" << i << ":\n    if (++n < " << i << ")\n        goto l" << i << ";\n";
    s << "    return n;\n}\n";
    return s.str();
}

std::string Tags(int n)
{
    std::ostringstream s;
    s << "main()\n{\n    new n = 0;\n";
    for (int i = 0; i < n; ++i)
        s << "    n += t" << i << ":" << i << ";\n";
    s << "    return n;\n}\n";
    return s.str();
}

struct Shape {
    const char* name;
    std::function<std::string(int)> generate;
    int size;
};

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int scale = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    std::string pattern = (std::filesystem::temp_directory_path() / "benchgrowthXXXXXX").string();
    const char* dir = mkdtemp(pattern.data());
    if (!dir)
        return 1;
    const std::vector<Shape> shapes = {
        { "unused chain (functions)", UnusedChain, 20000 },
        { "calls (functions)", Calls, 20000 },
        { "labels", Labels, 50000 },
        { "tags", Tags, 50000 },
    };

    std::printf("processor milliseconds of `sc`, best of %d\n\n", runs);
    std::printf("%-26s %8s %10s %8s %10s %10s %8s\n", "shape", "size", "ms", "size", "ms", "bytes", "growth");
    bool ok = true;
    double chainSeconds = -1, chainBytes = 0;
    for (const Shape& shape : shapes) {
        double seconds[2] = { -1, -1 };
        size_t bytes[2] = {};
        const int sizes[2] = { shape.size / scale, 2 * shape.size / scale };
        for (int which = 0; which < 2; ++which) {
            const std::string source = shape.generate(sizes[which]);
            bytes[which] = source.size();
            std::ofstream(std::string(dir) + "/gen.psc") << source;
            const std::string command = std::string("cd ") + dir + " && '" SC_TOOL_PATH "' gen.psc >/dev/null 2>&1";
            for (int run = 0; run < runs; ++run) {
                const double s = ChildSeconds(command);
                if (s < 0)
                    ok = false;
                else if (seconds[which] < 0 || s < seconds[which])
                    seconds[which] = s;
            }
        }
        if (&shape == &shapes.front()) {
            chainSeconds = seconds[0];
            chainBytes = double(bytes[0]);
        }
        std::printf("%-26s %8d %10.1f %8d %10.1f %10zu %7.2fx   (target: at most 2.2x)\n", shape.name, sizes[0],
                    seconds[0] * 1e3, sizes[1], seconds[1] * 1e3, bytes[1],
                    seconds[0] > 0 ? seconds[1] / seconds[0] : 0);
    }
    std::filesystem::remove_all(dir);
    std::printf("\nunused chain of %.2f MB: %.1f ms against 1000 ms   (target: well under)\n", chainBytes / 1e6,
                chainSeconds * 1e3);
    if (!ok)
        std::printf("\na compile failed\n");
    return ok ? 0 : 1;
}
