/* Starts one program and watches it from outside, as tools/startup needs:
 *
 *     startup-watch --size WxH [--interval MS] [--settle MS] [--timeout MS]
 *                   [--memory-after MS] [--idle MS] [--shot FILE.png] [--trace] -- PROGRAM [ARGS...]
 *
 * The clock starts just before the fork that execs PROGRAM. From then on,
 * every --interval ms (5), the window is looked for among the X server's
 * top-level windows (and their children, for window managers that wrap
 * them): the one whose _NET_WM_PID is the program's and whose size is WxH.
 * Once it is viewable its pixels are read through the X server (MIT-SHM
 * where the server offers it, else XGetImage) and hashed, and read again
 * after each sample at which the server has reported a change (DAMAGE): the
 * picture is known every 5 ms without the reads keeping the server from
 * drawing it. The program's CPU time is read with each sample.
 *
 * The first complete frame: the window is watched until no picture it has
 * not shown before has appeared for --settle ms (1000). The settled state is
 * every picture shown in that last stretch (two where a text caret blinks,
 * one otherwise), and the first complete frame is the first sample showing
 * one of them. A window mapped but not yet painted, a half-painted one or a
 * splash over it is never part of the settled state, so none of them
 * counts; a program that keeps showing new pictures for --timeout ms
 * (60000) fails the run.
 *
 * From the first complete frame on the program is left alone: --memory-after
 * ms (5000) after it RssAnon and VmRSS are read from /proc/<pid>/status,
 * then the CPU time of all its threads and their context switches
 * (voluntary and involuntary: each one is a wake-up or a preemption) are
 * counted over the next --idle ms (15000). Then the program is ended
 * (SIGTERM to its process group, SIGKILL after 3 s).
 *
 * One line of figures goes to standard output:
 *   first_ms cpu_ms anon_kb rss_kb idle_cpu_pct wakeups_per_s
 * then, as facts about the run, map_ms (the window first viewable),
 * pictures (different pictures seen), settled_pictures, poll_ms (the median
 * time between samples) and late_ms (how much later than asked the memory
 * was read; 0 normally). --shot writes the first complete frame as a PNG,
 * beside it FILE-before.png, the picture of the sample before it, and, when
 * the picture never settles, FILE-unsettled.png, the last new one; --trace
 * says on standard error when each new picture was seen and, with --shot,
 * writes every one as FILE-HASH.png.
 * Exit status 0 when the run was measured, 1 when it was not.
 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <cairo.h>
#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kMaxKeptFrames = 24 };

typedef struct {
    double ms;       /* since the fork */
    long cpuTicks;   /* the program's utime + stime then */
    uint64_t hash;   /* the pixels' */
} Sample;

typedef struct {
    uint64_t hash;
    unsigned char* pixels; /* width * height * 4, BGRX */
} KeptFrame;

static struct timespec g_start;
static int g_xError;

static int IgnoreXError(Display* display, XErrorEvent* event) {
    (void)display;
    (void)event;
    g_xError = 1;
    return 0;
}

static double SinceStart(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - g_start.tv_sec) * 1e3 + (now.tv_nsec - g_start.tv_nsec) / 1e6;
}

static void SleepUntil(double ms) {
    struct timespec when = g_start;
    const long long ns = (long long)(ms * 1e6);
    when.tv_sec += ns / 1000000000LL;
    when.tv_nsec += ns % 1000000000LL;
    if (when.tv_nsec >= 1000000000L) {
        when.tv_sec += 1;
        when.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, NULL) == EINTR) {
    }
}

/* utime + stime of the whole process (live and ended threads), in ticks. */
static long ProcessCpuTicks(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* file = fopen(path, "r");
    if (!file)
        return -1;
    char text[1024];
    const size_t got = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    text[got] = '\0';
    /* The name may hold spaces and brackets: the fields start after the last ')'. */
    const char* p = strrchr(text, ')');
    if (!p)
        return -1;
    unsigned long utime = 0, stime = 0;
    /* state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime */
    if (sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1;
    return (long)(utime + stime);
}

/* A "Name:   value kB" line of a status file, or -1. */
static long StatusField(const char* path, const char* name) {
    FILE* file = fopen(path, "r");
    if (!file)
        return -1;
    char line[256];
    long value = -1;
    const size_t length = strlen(name);
    while (fgets(line, sizeof line, file)) {
        if (strncmp(line, name, length) == 0 && line[length] == ':') {
            value = strtol(line + length + 1, NULL, 10);
            break;
        }
    }
    fclose(file);
    return value;
}

/* Over the live threads: run time in ns (schedstat) and context switches. */
static void ThreadTotals(pid_t pid, unsigned long long* runNs, long long* switches) {
    *runNs = 0;
    *switches = 0;
    char folder[64];
    snprintf(folder, sizeof folder, "/proc/%d/task", (int)pid);
    DIR* tasks = opendir(folder);
    if (!tasks)
        return;
    struct dirent* entry;
    while ((entry = readdir(tasks)) != NULL) {
        if (entry->d_name[0] == '.')
            continue;
        char path[384];
        snprintf(path, sizeof path, "%s/%s/schedstat", folder, entry->d_name);
        FILE* file = fopen(path, "r");
        if (file) {
            unsigned long long ns = 0;
            if (fscanf(file, "%llu", &ns) == 1)
                *runNs += ns;
            fclose(file);
        }
        snprintf(path, sizeof path, "%s/%s/status", folder, entry->d_name);
        const long voluntary = StatusField(path, "voluntary_ctxt_switches");
        const long involuntary = StatusField(path, "nonvoluntary_ctxt_switches");
        if (voluntary > 0)
            *switches += voluntary;
        if (involuntary > 0)
            *switches += involuntary;
    }
    closedir(tasks);
}

static long WindowPid(Display* display, Window window, Atom pidAtom) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    long pid = -1;
    g_xError = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        !g_xError && data && format == 32 && count == 1)
        pid = (long)*(unsigned long*)data;
    if (data)
        XFree(data);
    return pid;
}

static int IsWanted(Display* display, Window window, Atom pidAtom, pid_t pid, int width, int height) {
    XWindowAttributes attributes;
    g_xError = 0;
    if (!XGetWindowAttributes(display, window, &attributes) || g_xError)
        return 0;
    return attributes.width == width && attributes.height == height && WindowPid(display, window, pidAtom) == pid;
}

/* The program's window of that size, among the top-level windows and their
 * children (a reparenting window manager's frames hold the program's). */
static Window FindWindow(Display* display, Atom pidAtom, pid_t pid, int width, int height) {
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        if (IsWanted(display, children[i], pidAtom, pid, width, height)) {
            found = children[i];
            break;
        }
        Window* inner = NULL;
        unsigned int innerCount = 0;
        g_xError = 0;
        if (XQueryTree(display, children[i], &root, &parent, &inner, &innerCount) && !g_xError) {
            for (unsigned int j = 0; j < innerCount && !found; ++j) {
                if (IsWanted(display, inner[j], pidAtom, pid, width, height))
                    found = inner[j];
            }
        }
        if (inner)
            XFree(inner);
    }
    if (children)
        XFree(children);
    return found;
}

static int IsShown(Display* display, Window window) {
    XWindowAttributes attributes;
    g_xError = 0;
    return XGetWindowAttributes(display, window, &attributes) && !g_xError && attributes.map_state == IsViewable;
}

/* The colour bits of every pixel (the pad byte of a 24-bit visual is left out). */
static uint64_t HashPixels(const XImage* image, int width, int height, uint32_t mask) {
    uint64_t hash = 1469598103934665603ULL;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = (const uint32_t*)(image->data + (size_t)y * image->bytes_per_line);
        for (int x = 0; x < width; ++x) {
            hash ^= row[x] & mask;
            hash *= 1099511628211ULL;
        }
    }
    return hash;
}

static unsigned char* CopyPixels(const XImage* image, int width, int height) {
    unsigned char* copy = malloc((size_t)width * height * 4);
    if (!copy)
        return NULL;
    for (int y = 0; y < height; ++y)
        memcpy(copy + (size_t)y * width * 4, image->data + (size_t)y * image->bytes_per_line, (size_t)width * 4);
    return copy;
}

static void WritePng(const char* path, const unsigned char* pixels, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        memcpy(data + (size_t)y * stride, pixels + (size_t)y * width * 4, (size_t)width * 4);
    cairo_surface_mark_dirty(surface);
    if (cairo_surface_write_to_png(surface, path) != CAIRO_STATUS_SUCCESS)
        fprintf(stderr, "startup-watch: %s could not be written\n", path);
    cairo_surface_destroy(surface);
}

static int WasSeenHash(const uint64_t* hashes, int count, uint64_t hash) {
    for (int k = 0; k < count; ++k) {
        if (hashes[k] == hash)
            return 1;
    }
    return 0;
}

static int g_width, g_height;

/* FILE.png for the first complete frame (suffix NULL), FILE-SUFFIX.png, or
 * with an empty suffix FILE-HASH.png. */
static void WriteKept(const char* shot, const char* suffix, const KeptFrame* frame) {
    if (!shot || !frame->pixels)
        return;
    char path[4096];
    const size_t length = strlen(shot);
    const size_t stem = length > 4 && strcmp(shot + length - 4, ".png") == 0 ? length - 4 : length;
    if (!suffix)
        snprintf(path, sizeof path, "%s", shot);
    else if (!*suffix)
        snprintf(path, sizeof path, "%.*s-%016llx.png", (int)stem, shot, (unsigned long long)frame->hash);
    else
        snprintf(path, sizeof path, "%.*s%s.png", (int)stem, shot, suffix);
    WritePng(path, frame->pixels, g_width, g_height);
}

static int CompareDoubles(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static void EndProgram(pid_t pid) {
    kill(-pid, SIGTERM);
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, NULL, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
}

static void Usage(void) {
    fprintf(stderr, "usage: startup-watch --size WxH [--interval MS] [--settle MS] [--timeout MS]\n"
                    "       [--memory-after MS] [--idle MS] [--shot FILE.png] [--trace] -- PROGRAM [ARGS...]\n");
    exit(2);
}

int main(int argc, char** argv) {
    int width = 0, height = 0;
    double interval = 5, settle = 1000, timeout = 60000, memoryAfter = 5000, idle = 15000;
    const char* shot = NULL;
    int trace = 0;
    int i = 1;
    for (; i < argc; ++i) {
        if (strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        }
        if (strcmp(argv[i], "--trace") == 0) {
            trace = 1;
            continue;
        }
        if (i + 1 >= argc)
            Usage();
        if (strcmp(argv[i], "--size") == 0) {
            if (sscanf(argv[++i], "%dx%d", &width, &height) != 2)
                Usage();
        } else if (strcmp(argv[i], "--interval") == 0) {
            interval = atof(argv[++i]);
        } else if (strcmp(argv[i], "--settle") == 0) {
            settle = atof(argv[++i]);
        } else if (strcmp(argv[i], "--timeout") == 0) {
            timeout = atof(argv[++i]);
        } else if (strcmp(argv[i], "--memory-after") == 0) {
            memoryAfter = atof(argv[++i]);
        } else if (strcmp(argv[i], "--idle") == 0) {
            idle = atof(argv[++i]);
        } else if (strcmp(argv[i], "--shot") == 0) {
            shot = argv[++i];
        } else {
            Usage();
        }
    }
    if (i >= argc || width <= 0 || height <= 0 || interval <= 0 || idle <= 0)
        Usage();
    g_width = width;
    g_height = height;

    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "startup-watch: no X display (DISPLAY=%s)\n", getenv("DISPLAY") ? getenv("DISPLAY") : "");
        return 1;
    }
    XSetErrorHandler(IgnoreXError);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);

    /* The samples: at most one per interval until the timeout. */
    const size_t capacity = (size_t)(timeout / interval) + 16;
    Sample* samples = calloc(capacity, sizeof *samples);
    double* gaps = calloc(capacity, sizeof *gaps);
    uint64_t* seen = calloc(capacity, sizeof *seen);
    int seenCount = 0;
    KeptFrame kept[kMaxKeptFrames];
    int keptCount = 0;
    size_t sampleCount = 0;
    if (!samples || !gaps || !seen)
        return 1;

    fflush(NULL);
    clock_gettime(CLOCK_MONOTONIC, &g_start);
    const pid_t pid = fork();
    if (pid < 0) {
        perror("startup-watch: fork");
        return 1;
    }
    if (pid == 0) {
        setpgid(0, 0);
        execvp(argv[i], argv + i);
        fprintf(stderr, "startup-watch: %s cannot be started: %s\n", argv[i], strerror(errno));
        _exit(127);
    }
    setpgid(pid, pid);

    Window window = 0;
    double mapMs = -1, lastNewMs = -1;
    XImage* image = NULL;
    XShmSegmentInfo shm = {0};
    int useShm = 0;
    uint32_t mask = 0xffffffffu;
    int damageEvent = 0, damageError = 0;
    const int useDamage = XDamageQueryExtension(display, &damageEvent, &damageError);
    Damage damage = 0;
    int damaged = 1;
    const char* failure = NULL;
    int exited = 0;

    for (;;) {
        /* The next 5 ms mark; one missed while reading is skipped, not caught up. */
        SleepUntil(((long)(SinceStart() / interval) + 1) * interval);
        const double now = SinceStart();
        if (now > timeout) {
            failure = window ? "its picture did not settle before the time-out"
                             : "no window of that size appeared before the time-out";
            break;
        }
        if (waitpid(pid, NULL, WNOHANG) == pid) {
            exited = 1;
            failure = "the program ended before its picture settled";
            break;
        }
        if (!window) {
            window = FindWindow(display, pidAtom, pid, width, height);
            if (!window)
                continue;
        }
        if (!IsShown(display, window))
            continue;
        if (mapMs < 0) {
            mapMs = now;
            XWindowAttributes attributes;
            XGetWindowAttributes(display, window, &attributes);
            if (attributes.depth == 24)
                mask = 0x00ffffffu;
            useShm = XShmQueryExtension(display);
            if (useShm) {
                image = XShmCreateImage(display, attributes.visual, attributes.depth, ZPixmap, NULL, &shm, width,
                                        height);
                shm.shmid = image ? shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * height, IPC_CREAT | 0600)
                                  : -1;
                if (shm.shmid >= 0) {
                    shm.shmaddr = image->data = shmat(shm.shmid, NULL, 0);
                    shm.readOnly = False;
                    g_xError = 0;
                    XShmAttach(display, &shm);
                    XSync(display, False);
                    shmctl(shm.shmid, IPC_RMID, NULL);
                    useShm = !g_xError;
                } else {
                    useShm = 0;
                }
            }
            if (useDamage)
                damage = XDamageCreate(display, window, XDamageReportNonEmpty);
        }
        /* Read again only what the server says has changed: reading the
         * whole window every 5 ms would keep the server from drawing the
         * program's picture. */
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (useDamage && event.type == damageEvent + XDamageNotify)
                damaged = 1;
        }
        if (!damaged && damage && sampleCount > 0) {
            Sample same = samples[sampleCount - 1];
            same.ms = now;
            same.cpuTicks = ProcessCpuTicks(pid);
            gaps[sampleCount - 1] = now - samples[sampleCount - 1].ms;
            if (sampleCount < capacity)
                samples[sampleCount++] = same;
            if (now - lastNewMs >= settle)
                break;
            continue;
        }
        if (damage)
            XDamageSubtract(display, damage, None, None);
        damaged = 0;
        g_xError = 0;
        XImage* read = NULL;
        if (useShm) {
            if (XShmGetImage(display, window, image, 0, 0, AllPlanes))
                read = image;
            XSync(display, False);
        } else {
            read = XGetImage(display, window, 0, 0, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
        }
        if (!read || g_xError || read->bits_per_pixel != 32) {
            if (read && read != image)
                XDestroyImage(read);
            damaged = 1;
            continue;
        }
        Sample sample;
        sample.ms = now;
        sample.cpuTicks = ProcessCpuTicks(pid);
        sample.hash = HashPixels(read, width, height, mask);
        if (!WasSeenHash(seen, seenCount, sample.hash)) {
            seen[seenCount++] = sample.hash;
            lastNewMs = now;
            if (trace)
                fprintf(stderr, "startup-watch: %.1f ms: a new picture (%016llx)\n", now,
                        (unsigned long long)sample.hash);
            /* The last few new pictures, for --shot. */
            if (keptCount == kMaxKeptFrames) {
                free(kept[0].pixels);
                memmove(kept, kept + 1, sizeof kept[0] * (kMaxKeptFrames - 1));
                --keptCount;
            }
            kept[keptCount].hash = sample.hash;
            kept[keptCount].pixels = shot ? CopyPixels(read, width, height) : NULL;
            ++keptCount;
        }
        if (sampleCount > 0)
            gaps[sampleCount - 1] = now - samples[sampleCount - 1].ms;
        if (sampleCount < capacity)
            samples[sampleCount++] = sample;
        if (read != image)
            XDestroyImage(read);
        if (now - lastNewMs >= settle)
            break;
    }

    /* With --trace, every new picture kept, in the order seen. */
    for (int k = 0; trace && k < keptCount; ++k)
        WriteKept(shot, "", &kept[k]);
    if (failure) {
        fprintf(stderr, "startup-watch: %s: %s\n", argv[i], failure);
        if (keptCount > 0)
            WriteKept(shot, "-unsettled", &kept[keptCount - 1]);
        if (!exited)
            EndProgram(pid);
        return 1;
    }

    /* The settled state: the pictures shown in the last --settle ms (more
     * than one where something blinks). The first complete frame is the
     * first sample showing one of them. */
    uint64_t settledSet[kMaxKeptFrames];
    int settledCount = 0;
    for (size_t s = sampleCount; s-- > 0 && samples[s].ms >= lastNewMs;) {
        if (!WasSeenHash(settledSet, settledCount, samples[s].hash) && settledCount < kMaxKeptFrames)
            settledSet[settledCount++] = samples[s].hash;
    }
    size_t first = 0;
    while (!WasSeenHash(settledSet, settledCount, samples[first].hash))
        ++first;
    const double firstMs = samples[first].ms;
    const long firstTicks = samples[first].cpuTicks;
    for (int k = 0; k < keptCount; ++k) {
        if (kept[k].hash == samples[first].hash)
            WriteKept(shot, NULL, &kept[k]);
        if (first > 0 && kept[k].hash == samples[first - 1].hash)
            WriteKept(shot, "-before", &kept[k]);
    }

    /* Left alone from here on. */
    const double memoryAt = firstMs + memoryAfter;
    const double lateMs = SinceStart() > memoryAt ? SinceStart() - memoryAt : 0;
    SleepUntil(memoryAt);
    char statusPath[64];
    snprintf(statusPath, sizeof statusPath, "/proc/%d/status", (int)pid);
    const long anonKb = StatusField(statusPath, "RssAnon");
    const long rssKb = StatusField(statusPath, "VmRSS");
    unsigned long long runBefore, runAfter;
    long long switchesBefore, switchesAfter;
    const double idleFrom = SinceStart();
    ThreadTotals(pid, &runBefore, &switchesBefore);
    const long ticksBefore = ProcessCpuTicks(pid);
    SleepUntil(idleFrom + idle);
    ThreadTotals(pid, &runAfter, &switchesAfter);
    const long ticksAfter = ProcessCpuTicks(pid);
    const double idleSeconds = (SinceStart() - idleFrom) / 1e3;
    exited = waitpid(pid, NULL, WNOHANG) == pid;
    if (!exited)
        EndProgram(pid);
    if (exited || anonKb < 0) {
        fprintf(stderr, "startup-watch: %s ended while it was left alone\n", argv[i]);
        return 1;
    }
    /* Thread run times where the kernel keeps them (ns), else the ticks. */
    const double idleCpuSeconds =
        runAfter >= runBefore && runBefore > 0 ? (runAfter - runBefore) / 1e9
                                               : (double)(ticksAfter - ticksBefore) / ticksPerSecond;

    const size_t gapCount = sampleCount > 1 ? sampleCount - 1 : 0;
    qsort(gaps, gapCount, sizeof *gaps, CompareDoubles);
    printf("first_ms=%.1f cpu_ms=%.0f anon_kb=%ld rss_kb=%ld idle_cpu_pct=%.3f wakeups_per_s=%.2f "
           "map_ms=%.1f pictures=%d settled_pictures=%d poll_ms=%.2f late_ms=%.0f\n",
           firstMs, 1e3 * firstTicks / ticksPerSecond, anonKb, rssKb, 100.0 * idleCpuSeconds / idleSeconds,
           (switchesAfter - switchesBefore) / idleSeconds, mapMs, seenCount, settledCount, gapCount ? gaps[gapCount / 2] : 0.0,
           lateMs);
    if (useShm) {
        XShmDetach(display, &shm);
        shmdt(shm.shmaddr);
    }
    XCloseDisplay(display);
    return 0;
}
