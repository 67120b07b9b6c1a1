// zelto_peakmem: the memory side of the benchmarks.
//
//   zelto_peakmem budget FILE   the peak memory a hostsim run on this track may take:
//                               twice the text's UTF-16 size, plus what the project
//                               model's keyframes take, plus the largest block held
//                               as parsed rows, plus 50 MB
//   zelto_peakmem run CMD...    runs CMD and prints its peak resident set size in the
//                               words of /usr/bin/time -v, for machines without it

#include "hostsim/Host.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double kSlackBytes = 50e6;

struct Rows {
    long long single = 0; // rows of one-value blocks
    long long triple = 0; // rows of three-value blocks (position, scale)
    std::string_view largestBlock; // the row lines of the block with the most rows
    long long largestBlockRows = 0;
};

// A block's rows run from the line after its column line to the next empty line.
Rows countRows(const std::string& text)
{
    Rows rows;
    long long* current = nullptr;
    bool inRows = false;
    std::size_t blockStart = 0;
    long long blockRows = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t lineStart = start;
        start = end + 1;
        if (line.rfind("Transform\t", 0) == 0 || line.rfind("Camera Options\t", 0) == 0) {
            const bool three = line.find("\tPosition") != std::string_view::npos
                               || line.find("\tScale") != std::string_view::npos;
            current = three ? &rows.triple : &rows.single;
            inRows = false;
        } else if (current && !inRows && line.find("Frame") != std::string_view::npos) {
            inRows = true;
            blockStart = start;
            blockRows = 0;
        } else if (inRows && line.find_first_not_of('\t') == std::string_view::npos) {
            if (blockRows > rows.largestBlockRows) {
                rows.largestBlockRows = blockRows;
                rows.largestBlock = std::string_view(text.data() + blockStart, lineStart - blockStart);
            }
            inRows = false;
            current = nullptr;
        } else if (inRows) {
            ++*current;
            ++blockRows;
        }
    }
    return rows;
}

// Heap bytes of one block held as parsed rows: a list with, for each line, the list of its
// non-empty tab-separated fields. The parser keeps one such block at a time, and its rows
// stay allocated until the section's last block has been handed on.
double blockBytes(std::string_view rowLines)
{
    const std::size_t before = mallinfo2().uordblks;
    double bytes = 0;
    {
        QList<QStringList> rows;
        std::size_t start = 0;
        while (start < rowLines.size()) {
            std::size_t end = rowLines.find('\n', start);
            if (end == std::string_view::npos)
                end = rowLines.size();
            const QString line =
                QString::fromUtf8(rowLines.data() + start, static_cast<qsizetype>(end - start)).trimmed();
            start = end + 1;
            rows.append(line.split(QChar(u'\t'), Qt::SkipEmptyParts));
        }
        bytes = static_cast<double>(mallinfo2().uordblks - before);
    }
    return bytes;
}

// Heap bytes that one keyframe with its value takes in the simulated host's model.
double bytesPerKeyframe(int32_t streamIndex)
{
    constexpr int count = 200000;
    const std::size_t before = mallinfo2().uordblks;
    double perKeyframe = 0;
    {
        HostSim::Stream stream(streamIndex);
        const std::vector<double> value(static_cast<std::size_t>(stream.dimensions()), 1.0);
        for (int i = 0; i < count; ++i)
            stream.setKeyframeValue(stream.insertKeyframe(HostTime{i, 24}), value);
        perKeyframe = static_cast<double>(mallinfo2().uordblks - before) / count;
    }
    return perKeyframe;
}

int budget(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "zelto_peakmem: cannot read %s\n", path);
        return 2;
    }
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const double utf16Bytes =
        2.0 * static_cast<double>(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).size());
    const Rows rows = countRows(bytes);
    const double single = bytesPerKeyframe(HOST_STREAM_ROTATION);
    const double triple = bytesPerKeyframe(HOST_STREAM_POSITION);
    const double model = static_cast<double>(rows.single) * single + static_cast<double>(rows.triple) * triple;
    const double block = blockBytes(rows.largestBlock);
    const double total = 2.0 * utf16Bytes + model + block + kSlackBytes;
    std::printf("text UTF-16 bytes: %.0f\n", utf16Bytes);
    std::printf("keyframes: %lld one-value (%.1f bytes each), %lld three-value (%.1f bytes each)\n", rows.single,
                single, rows.triple, triple);
    std::printf("model keyframe bytes: %.0f\n", model);
    std::printf("largest block: %lld rows, %.0f bytes as parsed rows\n", rows.largestBlockRows, block);
    std::printf("budget kbytes: %.0f\n", total / 1024.0);
    return 0;
}

int run(char** argv)
{
    const pid_t child = fork();
    if (child < 0) {
        std::perror("zelto_peakmem: fork");
        return 2;
    }
    if (child == 0) {
        execvp(argv[0], argv);
        std::perror("zelto_peakmem: exec");
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) < 0) {
        std::perror("zelto_peakmem: wait4");
        return 2;
    }
    std::fprintf(stderr, "\tMaximum resident set size (kbytes): %ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "budget") == 0)
        return budget(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "run") == 0)
        return run(argv + 2);
    std::fprintf(stderr, "usage: zelto_peakmem budget FILE | zelto_peakmem run CMD [ARGS...]\n");
    return 2;
}
