# A pixel display chosen by name on a window too small for it: the run is
# shown in cells and, after it, one line on standard error gives the
# window's size and the size the picture needs; where it fits, or the
# terminal reports no pixel size, nothing is said. The terminal is a pseudo
# terminal whose window size record holds the pixel size a terminal of that
# font would report; the key that ends the wait is written into it once the
# picture stands still.
set -euo pipefail
build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
source "$(dirname "$0")/check_helpers.bash"

run_in_pty() {  # KIND WIDTH HEIGHT: prints the exit status, then standard error
    python3 - "$build_dir/quillfen" "$@" <<'EOF_PY'
import fcntl, os, pty, select, struct, sys, tempfile, termios, time
program, kind, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
err = tempfile.TemporaryFile()
pid, master = pty.fork()
if pid == 0:
    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, width, height))
    os.dup2(err.fileno(), 2)
    env = {"PATH": "/usr/bin:/bin", "TERM": "xterm", "LANG": "C.UTF-8", "QUILLFEN_DISPLAY": kind}
    os.execve(program, [program], env)
quiet_since, deadline = time.time(), time.time() + 60
while time.time() < deadline and time.time() - quiet_since < 1.0:
    if select.select([master], [], [], 0.1)[0]:
        try:
            if os.read(master, 65536):
                quiet_since = time.time()
        except OSError:
            break
os.write(master, b"x")
status = None
end = time.time() + 10
while time.time() < end:
    done, code = os.waitpid(pid, os.WNOHANG)
    if done:
        status = os.waitstatus_to_exitcode(code)
        break
    if select.select([master], [], [], 0.05)[0]:
        try:
            os.read(master, 65536)
        except OSError:
            pass
if status is None:
    os.kill(pid, 9)
    status = "hung"
err.seek(0)
print(status)
sys.stdout.write(err.read().decode(errors="replace"))
EOF_PY
}

# kind | window pixels | what standard error must say ('' for nothing)
rows=(
    "sixel | 480 325 | quillfen: QUILLFEN_DISPLAY=sixel: the window is 480 x 325 pixels, the picture needs 640 x 413; shown in cells"
    "kitty | 560 350 | quillfen: QUILLFEN_DISPLAY=kitty: the window is 560 x 350 pixels, the picture needs 640 x 414; shown in cells"
    "sixel | 720 520 | "
    "sixel | 0 0 | "
)
for row in "${rows[@]}"; do
    IFS='|' read -r kind size said <<<"$row"
    kind=$(echo $kind)
    said=${said# }
    read -r width height <<<"$size"
    out=$(run_in_pty "$kind" "$width" "$height")
    check "$kind at $width x $height: exit status" 0 "$(head -n 1 <<<"$out")"
    check "$kind at $width x $height: standard error" "$said" "$(tail -n +2 <<<"$out")"
done
[ "$failures" -eq 0 ] || exit 1
echo ok
