// orlo-editor-host: opens the plug-in's editor (orlo.so by default) in a
// window of its own, as a host would, for a quick look without a sequencer,
// for screenshots and for tests: it plays input scripts through the XTEST
// extension, prints parameters as the host sees them and can open and close
// the editor many times.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>

#include "tools/editor_host/editor_session.h"
#include "tools/render/render_options.h"

// portSMF, linked in with the plug-in host, frees its attribute names with
// delete instead of delete[] when the program exits. Builds with
// AddressSanitizer read these options at start-up and must not stop there.
extern "C" const char* __asan_default_options() {
    return "alloc_dealloc_mismatch=0";
}

namespace {

struct HostOptions {
    std::string pluginPath;
    std::string scriptPath;
    std::string screenshotPath;
    int closeOpenCycles = 0;
    bool stay = false;
};

std::vector<orlo::editorhost::ScriptCommand> readScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read script '" + path + "'");
    try {
        return orlo::editorhost::parseScript(in);
    } catch (const orlo::editorhost::ScriptError& error) {
        throw std::runtime_error("script '" + path + "' " + error.what());
    }
}

int run(const HostOptions& options) {
    using namespace orlo;
    // Read the script first: a faulty one fails before any window shows.
    const auto script = options.scriptPath.empty() ? std::vector<editorhost::ScriptCommand>()
                                                   : readScript(options.scriptPath);
    const auto plugin = render::resolvePluginPath(
        options.pluginPath, std::getenv("ORLO_PLUGIN_PATH"), render::executableFolder());
    editorhost::EditorSession session(plugin, std::cout);
    if (!options.screenshotPath.empty()) session.screenshot(options.screenshotPath);
    session.run(script);
    if (options.closeOpenCycles > 0) session.closeOpenCycles(options.closeOpenCycles);
    const bool batch = !options.scriptPath.empty() || !options.screenshotPath.empty() ||
                       options.closeOpenCycles > 0;
    if (options.stay || !batch) session.runUntilClosed();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("Opens the editor of a VST 2 plug-in in a window of its own.", "orlo-editor-host");
    HostOptions options;
    app.add_option(
        "-p,--plugin", options.pluginPath,
        "plug-in to load (default: $ORLO_PLUGIN_PATH, else orlo.so beside this program)");
    app.add_option("--script", options.scriptPath, "input script to play after opening");
    app.add_option("--screenshot", options.screenshotPath,
                   "PNG file to save the editor to after its first idle");
    app.add_option("--close-open", options.closeOpenCycles,
                   "open and close the editor this many times at the end")
        ->check(CLI::Range(0, 100000));
    app.add_flag("--stay", options.stay,
                 "keep the window open after the other options are done, until it is closed");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error);
    }
    try {
        return run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orlo-editor-host: error: %s\n", error.what());
        return 1;
    }
}
