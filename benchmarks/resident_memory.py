"""Resident memory of this Python process, for the benchmarks' peers:
what is resident now, and the peak since start_peak()."""
import resource


def rss_mb():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * resource.getpagesize() / (1024 * 1024)


def peak_mb():
    # VmHWM belongs to this program; ru_maxrss starts from the figure of the
    # process that started it (the benchmark, holding fonts of its own).
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


def start_peak():
    """The peak resident memory starts again from what is resident now."""
    with open("/proc/self/clear_refs", "w") as f:
        f.write("5")
