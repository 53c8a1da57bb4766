#!/usr/bin/env python3
"""Writes docs/sample/server.log, the bundled sample of the ozm tool's regular-expression commands.

A few hundred lines of a made-up mail and web server's log: ISO dates and times, IPv4 addresses,
e-mail addresses, URLs with queries, HTTP status codes and some non-ASCII user names. Every
address is under the reserved example domains (example.com, example.org, example.net, .test,
.invalid) or in the documentation IPv4 ranges, so none belongs to anybody. The output is fixed
by the seed; run

    python3 tools/gen/gen_sample_log.py > docs/sample/server.log
"""
import random

rng = random.Random(20261225)

FIRST = ["ana", "bruno", "chloe", "dmitri", "elif", "femi", "greta", "hiro", "ines", "jonas",
         "kavya", "lars", "mei", "nadia", "omar", "petra", "quentin", "rosa", "sven", "tomas"]
LAST = ["alvarez", "berg", "costa", "dubois", "eriksen", "fischer", "garcia", "horvat", "ito",
        "jensen", "kowalski", "lindqvist", "moreau", "novak", "okafor", "petrov"]
DOMAINS = ["example.com", "example.org", "example.net", "mail.example.com", "lists.example.org",
           "shop.test", "corp.invalid"]
DISPLAY = ["José Müller", "Zoë Ødegård", "Łukasz Nowak", "Ängla Ström", "Chloé Brûlé"]
PATHS = ["/", "/index.html", "/login", "/api/v2/orders", "/api/v2/orders/1842", "/static/app.js",
         "/static/style.css", "/search", "/account/settings", "/download/report-2026.pdf",
         "/images/logo.png", "/cart", "/checkout"]
AGENTS = ["Mozilla/5.0 (X11; Linux x86_64)", "curl/7.88.1", "Wget/1.21.3",
          "Mozilla/5.0 (Windows NT 10.0; Win64; x64)", "monitoring-probe/2.4"]


def ip():
    net = rng.choice(["192.0.2", "198.51.100", "203.0.113", "10.20.30", "172.16.5"])
    return "%s.%d" % (net, rng.randint(1, 254))


def email():
    name = rng.choice(FIRST)
    if rng.random() < 0.6:
        name += rng.choice([".", "_", "-", "+"]) + rng.choice(LAST)
    if rng.random() < 0.2:
        name += str(rng.randint(1, 99))
    return "%s@%s" % (name, rng.choice(DOMAINS))


def url():
    host = rng.choice(["www.example.com", "shop.test", "api.example.net", "docs.example.org"])
    path = rng.choice(PATHS)
    scheme = rng.choice(["https", "https", "http"])
    query = ""
    if rng.random() < 0.4:
        query = "?q=%s&page=%d" % (rng.choice(["shoes", "red+socks", "caf%C3%A9", "books"]), rng.randint(1, 9))
    frag = "#%s" % rng.choice(["top", "reviews", "pricing"]) if rng.random() < 0.15 else ""
    return "%s://%s%s%s%s" % (scheme, host, path, query, frag)


def line(day, seconds):
    stamp = "2026-%02d-%02dT%02d:%02d:%02dZ" % (11 + day // 30, day % 30 + 1, seconds // 3600 % 24,
                                               seconds // 60 % 60, seconds % 60)
    kind = rng.random()
    if kind < 0.40:
        status = rng.choice([200, 200, 200, 301, 304, 404, 500])
        return '%s web   %s "GET %s HTTP/1.1" %d %d "%s"' % (
            stamp, ip(), rng.choice(PATHS), status, rng.randint(120, 98000), rng.choice(AGENTS))
    if kind < 0.65:
        return "%s smtp  from=<%s> to=<%s> relay=%s size=%d status=%s" % (
            stamp, email(), email(), ip(), rng.randint(900, 250000), rng.choice(["sent", "sent", "deferred", "bounced"]))
    if kind < 0.75:
        return '%s auth  login user=%s display="%s" from %s %s' % (
            stamp, email(), rng.choice(DISPLAY), ip(), rng.choice(["ok", "ok", "failed"]))
    if kind < 0.85:
        return "%s proxy %s fetched %s in %dms" % (stamp, ip(), url(), rng.randint(3, 2400))
    if kind < 0.92:
        return "%s cron  job=backup-%d finished, next run 2026-%02d-%02d, report sent to %s" % (
            stamp, rng.randint(1, 9), rng.randint(11, 12), rng.randint(1, 28), email())
    if kind < 0.97:
        return "%s warn  disk /var/spool at %d%%; notify %s; see %s" % (stamp, rng.randint(80, 99), email(), url())
    return "%s error upstream %s:%d timed out after %ds (retry %d of 3)" % (
        stamp, ip(), rng.choice([25, 80, 443, 587, 8080]), rng.randint(5, 60), rng.randint(1, 3))


def main():
    seconds = 3600 * 6
    for i in range(400):
        seconds += rng.randint(1, 240)
        print(line(i // 40, seconds))


if __name__ == "__main__":
    main()
