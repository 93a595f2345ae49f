#include "platform/file_dialog.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

extern char** environ;

namespace orlo::platform {
namespace {

using Arguments = std::vector<std::string>;

// Longest path the system accepts; anything longer from a tool is not a path.
constexpr std::size_t kMaxPathBytes = 4096;

enum class Tool { Zenity, Kdialog };

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Absolute start path: the initial folder (relative ones taken from the current
// folder) followed by the initial file name. Being absolute, it never starts
// with '-', so no tool can read it as an option.
std::string startPath(const FileDialogRequest& request) {
    std::error_code error;
    std::filesystem::path folder = request.initialFolder.empty()
                                       ? std::filesystem::current_path(error)
                                       : std::filesystem::absolute(request.initialFolder, error);
    std::string start = error ? std::string("/") : folder.string();
    if (start.empty() || start.back() != '/') start += '/';
    return start + nameOf(request.initialName);
}

Arguments zenityArguments(const FileDialogRequest& request) {
    Arguments arguments{"zenity", "--file-selection", "--title=" + request.title,
                        "--filename=" + startPath(request)};
    if (!request.pattern.empty())
        arguments.push_back("--file-filter=" + request.filterName + " | " + request.pattern);
    if (request.mode == FileDialogMode::Save) {
        arguments.push_back("--save");
        if (request.overwritePrompt) arguments.push_back("--confirm-overwrite");
    }
    return arguments;
}

// kdialog's save dialog asks before replacing a file by itself.
Arguments kdialogArguments(const FileDialogRequest& request) {
    Arguments arguments{
        "kdialog", "--title=" + request.title,
        request.mode == FileDialogMode::Save ? "--getsavefilename" : "--getopenfilename",
        startPath(request)};
    if (!request.pattern.empty()) arguments.push_back(request.pattern + "|" + request.filterName);
    return arguments;
}

Arguments replaceQuestionArguments(Tool tool, const std::string& title, const std::string& path) {
    const std::string text = nameOf(path) + " already exists.\nDo you want to replace it?";
    if (tool == Tool::Zenity)
        return {"zenity", "--question", "--title=" + title, "--no-markup", "--text=" + text};
    return {"kdialog", "--title=" + title, "--warningyesno=" + text};
}

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Reads `fd` to its end. Answers nullopt when more than a path's worth arrives
// (the rest is still drained, so the child never blocks on a full pipe).
std::optional<std::string> readAll(int fd) {
    std::string text;
    bool tooLong = false;
    char chunk[4096];
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        if (text.size() + static_cast<std::size_t>(count) > kMaxPathBytes + 1)
            tooLong = true;
        else
            text.append(chunk, static_cast<std::size_t>(count));
    }
    if (tooLong) return std::nullopt;
    return text;
}

// Waits for the child; answers whether it exited with status 0. When the host
// lets the system reap children (SIGCHLD ignored) the status is lost and the
// output alone decides.
bool exitedWell(pid_t child) {
    int status = 0;
    for (;;) {
        if (::waitpid(child, &status, 0) == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (errno == ECHILD) return true;
        if (errno != EINTR) return false;
    }
}

// The child gets our pipe as stdout, /dev/null as stdin and stderr (the tools'
// toolkit warnings are of no use to a host's console), no other descriptors of
// the host, an empty signal mask and default signal handling.
pid_t spawn(const std::string& program, const Arguments& arguments, int outputFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child = -1;
    const int result =
        posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? child : -1;
}

// Runs `program` (a full path; `arguments` starts with argv[0]) without a shell
// and collects its standard output. Answers the output when the child exited
// with status 0, else nullopt.
std::optional<std::string> runForOutput(const std::string& program, const Arguments& arguments) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t child = spawn(program, arguments, pipeFds[1]);
    ::close(pipeFds[1]);
    if (child < 0) {
        ::close(pipeFds[0]);
        return std::nullopt;
    }
    std::optional<std::string> output = readAll(pipeFds[0]);
    ::close(pipeFds[0]);
    if (!exitedWell(child)) return std::nullopt;
    return output;
}

// The tools end the path with one line break. What remains must be an absolute
// path naming a file; anything else counts as no choice.
std::optional<std::string> chosenPath(std::string output) {
    if (!output.empty() && output.back() == '\n') output.pop_back();
    const bool usable = !output.empty() && output.front() == '/' && output.back() != '/' &&
                        output.size() <= kMaxPathBytes &&
                        output.find_first_of(std::string("\n\0", 2)) == std::string::npos;
    if (!usable) return std::nullopt;
    return output;
}

bool withDefaultExtension(std::string& path, const FileDialogRequest& request) {
    if (request.mode != FileDialogMode::Save || request.defaultExtension.empty()) return false;
    if (nameOf(path).find('.') != std::string::npos) return false;
    path += "." + request.defaultExtension;
    return true;
}

}  // namespace

SystemFileDialog::SystemFileDialog() {
    const char* path = std::getenv("PATH");
    searchPath_ = path ? path : "";
}

SystemFileDialog::SystemFileDialog(std::string searchPath) : searchPath_(std::move(searchPath)) {}

// Relative entries (and empty ones, which mean the current folder) are skipped:
// the host's current folder must not decide which program runs.
std::string SystemFileDialog::findTool(const std::string& name) const {
    std::size_t begin = 0;
    while (begin <= searchPath_.size()) {
        std::size_t end = searchPath_.find(':', begin);
        if (end == std::string::npos) end = searchPath_.size();
        std::string folder = searchPath_.substr(begin, end - begin);
        begin = end + 1;
        if (folder.empty() || folder.front() != '/') continue;
        if (folder.back() != '/') folder += '/';
        if (isExecutableFile(folder + name)) return folder + name;
    }
    return {};
}

std::optional<std::string> SystemFileDialog::choose(const FileDialogRequest& request) {
    Tool tool = Tool::Zenity;
    std::string program = findTool("zenity");
    if (program.empty()) {
        tool = Tool::Kdialog;
        program = findTool("kdialog");
    }
    if (program.empty()) return std::nullopt;

    const std::optional<std::string> output = runForOutput(
        program, tool == Tool::Zenity ? zenityArguments(request) : kdialogArguments(request));
    if (!output) return std::nullopt;
    std::optional<std::string> path = chosenPath(*output);
    if (!path) return std::nullopt;

    // The tool's own overwrite prompt saw the name without the extension added here.
    std::error_code error;
    if (withDefaultExtension(*path, request) && request.overwritePrompt &&
        std::filesystem::exists(*path, error) &&
        !runForOutput(program, replaceQuestionArguments(tool, request.title, *path)))
        return std::nullopt;
    return path;
}

}  // namespace orlo::platform
