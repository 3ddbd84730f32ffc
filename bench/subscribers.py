#!/usr/bin/python3
"""The publication side at scale: many subscribers' conditional checks against nginx on
the loopback address. Each subscriber opens a connection of its own, asks for the
manifest with the ETag it last saw (If-None-Match) and, when the answer is 200, fetches
the timetable too, as the program does. Between rounds the publisher publishes anew
once, so that one round is answered 200 and the others 304.
Prints one JSON object: requests, seconds, requests a second, share answered 304, and
the server's CPU time in all and per request (from /proc of nginx's processes)."""
import argparse, asyncio, hashlib, json, os, sys, time

MANIFEST = "pelvanto-kozzetetel.ini"


def publish(folder, version):
    data = bytes([65 + version % 26]) * 1680
    year = b"[Tanev]\r\nKezdet=2026-09-01\r\n"
    files = {"orarend.dat": data, "tanev.ini": year}
    for name, body in files.items():
        with open(os.path.join(folder, name + ".tmp"), "wb") as f:
            f.write(body)
        os.replace(os.path.join(folder, name + ".tmp"), os.path.join(folder, name))
    lines = ["[Kozzetetel]", "Verzio=%d" % (1799736000 + version),
             time.strftime("Ido=%Y-%m-%dT%H:%M:%SZ", time.gmtime()), "[Fajlok]"]
    lines += ["%s=%d %s" % (n, len(b), hashlib.sha256(b).hexdigest()) for n, b in files.items()]
    with open(os.path.join(folder, MANIFEST + ".tmp"), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1250"))
    os.replace(os.path.join(folder, MANIFEST + ".tmp"), os.path.join(folder, MANIFEST))
    # As the program does: the manifest's time moves on by a second, so that its ETag changes.
    st = os.stat(os.path.join(folder, MANIFEST))
    os.utime(os.path.join(folder, MANIFEST), (st.st_atime, int(st.st_mtime) + 1 + version))


def cpu_seconds(pids):
    tick = os.sysconf("SC_CLK_TCK")
    total = 0
    for pid in pids:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        total += int(fields[11]) + int(fields[12])  # utime, stime
    return total / tick


async def get(port, path, etag, counts):
    reader, writer = await asyncio.open_connection("127.0.0.1", port)
    head = "GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" % path
    if etag:
        head += "If-None-Match: %s\r\n" % etag
    writer.write((head + "\r\n").encode())
    await writer.drain()
    answer = await reader.read()
    writer.close()
    status = int(answer.split(b" ", 2)[1])
    counts[status] = counts.get(status, 0) + 1
    new_etag = etag
    for line in answer.split(b"\r\n\r\n", 1)[0].split(b"\r\n"):
        if line.lower().startswith(b"etag:"):
            new_etag = line.split(b":", 1)[1].strip().decode()
    return status, new_etag


async def subscriber(port, state, i, counts, gate):
    async with gate:
        status, etag = await get(port, "/pub/" + MANIFEST, state[i], counts)
        if status == 200:
            await get(port, "/pub/orarend.dat", None, counts)
            state[i] = etag


async def round_of(port, state, counts, concurrency):
    gate = asyncio.Semaphore(concurrency)
    await asyncio.gather(*(subscriber(port, state, i, counts, gate) for i in range(len(state))))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--folder", required=True)
    p.add_argument("--pids", required=True, help="nginx's process ids, comma-separated")
    p.add_argument("--subscribers", type=int, default=1000)
    p.add_argument("--rounds", type=int, default=10)
    p.add_argument("--concurrency", type=int, default=100)
    a = p.parse_args()
    pids = [int(x) for x in a.pids.split(",")]
    publish(a.folder, 0)
    state = [None] * a.subscribers
    counts = {}
    asyncio.run(round_of(a.port, state, counts, a.concurrency))  # every subscriber takes the first
    counts = {}
    cpu0, t0 = cpu_seconds(pids), time.monotonic()
    for r in range(a.rounds):
        if r == a.rounds // 2:
            publish(a.folder, 1)
        asyncio.run(round_of(a.port, state, counts, a.concurrency))
    seconds, cpu = time.monotonic() - t0, cpu_seconds(pids) - cpu0
    requests = sum(counts.values())
    checks = a.subscribers * a.rounds
    json.dump({"subscribers": a.subscribers, "rounds": a.rounds, "requests": requests, "statuses": counts,
               "seconds": round(seconds, 3), "requests_per_second": round(requests / seconds),
               "share_304": round(counts.get(304, 0) / checks, 4), "server_cpu_seconds": cpu,
               "server_cpu_us_per_request": round(cpu * 1e6 / requests, 1)}, sys.stdout)
    print()


main()
