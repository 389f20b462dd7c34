/*
 * Passes each message to one process-wide sink, stderr unless replaced. A single mutex covers both
 * sending and replacing the sink, so a sink must not log or change the sink itself: it runs with
 * that mutex held.
 */
#include "platform/log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace lf::log {
namespace {

void stderr_sink(level l, std::string_view message) {
    std::string line = l == level::error ? "[error] " : "[debug] ";
    line.append(message);
    line.push_back('\n');
    // One write per line, so lines from different threads do not interleave.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

struct state {
    std::mutex mutex;
    sink current = stderr_sink;
};

state& shared() {
    // Built on first use, so logging works even during static initialisation.
    static state s;
    return s;
}

void send(level l, std::string_view message) {
    state& s = shared();
    std::lock_guard lock(s.mutex);
    s.current(l, message);
}

}  // namespace

void debug(std::string_view message) {
    send(level::debug, message);
}
void error(std::string_view message) {
    send(level::error, message);
}

void set_sink(sink s) {
    state& st = shared();
    std::lock_guard lock(st.mutex);
    st.current = s ? std::move(s) : sink(stderr_sink);
}

void reset_sink() {
    set_sink(stderr_sink);
}

}  // namespace lf::log
