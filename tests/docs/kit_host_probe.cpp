// Runs a host program built from the package's kit until its view shows three bars as expected, then closes
// the view as its close box does.
//   kit_host_probe PROGRAM LEFT CENTRE RIGHT
// LEFT, CENTRE and RIGHT say what each bar shows: r, g or b for the colour that dominates there, w for lit.
// Exits 0 when the picture shows them and the program printed that the call returned 2 and ended with 0.
#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/harness/host_driver.h"

namespace {

using namespace harness;

bool Shows(const ClientPicture &p, const RECT &r, char what) {
    return what == 'w' ? MostlyLit(p, r) : MostlyDominant(p, r, what);
}

std::string Describe(const ClientPicture &p, const RECT &r) {
    long red = 0, green = 0, blue = 0;
    p.Count(r, [&](const Colour &c) {
        red += c.r;
        green += c.g;
        blue += c.b;
        return true;
    });
    const long n = Area(r) > 0 ? Area(r) : 1;
    return "(" + std::to_string(red / n) + "," + std::to_string(green / n) + "," + std::to_string(blue / n) + ")";
}

int Probe(int argc, char **argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: kit_host_probe PROGRAM LEFT CENTRE RIGHT (each r, g, b or w)\n");
        return 2;
    }
    const std::string program = argv[1];
    const char left = argv[2][0], centre = argv[3][0], right = argv[4][0];
    HostProcess host;
    if (!host.Start({}, {}, program)) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        return 1;
    }
    HWND view = host.WaitForView();
    if (!view) {
        std::fprintf(stderr, "%s showed no view; it printed: %s%s\n", program.c_str(), host.Output().c_str(),
                     host.Errors().c_str());
        return 1;
    }
    ClientPicture last;
    const bool shown = WaitForPicture(
        view,
        [&](const ClientPicture &p) {
            return Shows(p, LeftProbe(p), left) && Shows(p, CentreProbe(p), centre) && Shows(p, RightProbe(p), right);
        },
        kDefaultTimeoutMs, &last);
    std::printf("bars: left %s, centre %s, right %s\n", Describe(last, LeftProbe(last)).c_str(),
                Describe(last, CentreProbe(last)).c_str(), Describe(last, RightProbe(last)).c_str());
    PostClose(view);
    DWORD code = 99;
    const bool ended = host.WaitForExit(kDefaultTimeoutMs, &code);
    std::printf("%s", host.Output().c_str());
    std::fprintf(stderr, "%s", host.Errors().c_str());
    if (!ended) {
        std::fprintf(stderr, "%s did not end after its view closed; its threads:\n%s\n", program.c_str(),
                     ThreadBacktraces(host.Pid(), program).c_str());
        host.Kill();
        return 1;
    }
    if (!shown) {
        std::fprintf(stderr, "the view did not show the bars %c %c %c\n", left, centre, right);
        return 1;
    }
    if (code != 0 || host.Output().find("zorShowBarForm returned 2") == std::string::npos) {
        std::fprintf(stderr, "%s ended with %lu\n", program.c_str(), static_cast<unsigned long>(code));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    try {
        return Probe(argc, argv);
    } catch (...) {
        std::fprintf(stderr, "kit_host_probe failed\n");
        return 1;
    }
}
