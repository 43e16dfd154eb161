#!/usr/bin/env python3
"""Paints the link pictures (meeting invites with wrapped links, buttons beside links,
links without a scheme, dark mode, small grey text, photos at an angle, chats) with
ImageMagick and the system's fonts, and writes each picture's truth beside it.

    bench/pictures/links/make_pictures.py OUT_DIR
    bench/pictures/links/make_pictures.py --random 1000 [--seed 92] OUT_DIR

With --random, COUNT pictures of seeded random links instead (random_links.py).
OUT_DIR gets one PNG or JPEG per picture and truth.tsv: the picture's name, its kind,
and the link a person reads off it ("-" for a picture that holds none). The link is
written as the picture shows it; a link shown without a scheme is compared without one.
"""

import os
import random
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import random_links

CONVERT = shutil.which("convert") or "/usr/bin/convert"


def font_file(pattern):
    out = subprocess.run(["fc-match", "-f", "%{file}", pattern], capture_output=True, text=True, check=True)
    return out.stdout.strip()


FONTS = {
    "sans": font_file("DejaVu Sans"),
    "sansbold": font_file("DejaVu Sans:bold"),
    "liberation": font_file("Liberation Sans"),
    "liberationbold": font_file("Liberation Sans:bold"),
    "serif": font_file("Liberation Serif"),
    "lato": font_file("Lato"),
    "latobold": font_file("Lato:bold"),
    "inter": font_file("Inter"),
    "mono": font_file("DejaVu Sans Mono"),
}
FONTS.update({face: font_file(family) for face, family in random_links.FACES.items()})

_widths = {}


def advance(font, size, text):
    """Width in pixels of `text`, summed from each character's advance (one ImageMagick
    call per font and size measures every printable character)."""
    key = (font, size)
    if key not in _widths:
        chars = [chr(c) for c in range(33, 127)] + ["·", "–", "’", "é", "ü", "ß", "€", "£"]
        args = [CONVERT, "-font", FONTS[font], "-pointsize", str(size)]
        for c in ["xx"] + ["x" + c + "x" for c in chars] + ["x x"]:
            args += ["label:" + c.replace("\\", "\\\\").replace("%", "%%").replace("@", "\\@")]
        args += ["-format", "%w\n", "info:"]
        out = subprocess.run(args, capture_output=True, text=True, check=True).stdout.split()
        base = int(out[0])
        table = {c: int(w) - base for c, w in zip(chars, out[1:-1])}
        table[" "] = int(out[-1]) - base
        _widths[key] = table
    table = _widths[key]
    return sum(table.get(c, size * 0.6) for c in text)


def escaped(text):
    return text.replace("\\", "\\\\").replace("%", "%%")


class Picture:
    def __init__(self, name, kind, width, height, ground="white"):
        self.name, self.kind, self.width, self.height, self.ground = name, kind, width, height, ground
        self.draw = []
        self.truth = "-"
        self.effects = []
        self.format = "png"

    def rect(self, x0, y0, x1, y1, fill, radius=0, stroke=None):
        args = ["-fill", fill, "-stroke", stroke or "none"]
        if radius:
            args += ["-draw", f"roundrectangle {x0},{y0} {x1},{y1} {radius},{radius}"]
        else:
            args += ["-draw", f"rectangle {x0},{y0} {x1},{y1}"]
        self.draw.append(args + ["-stroke", "none"])

    def text(self, x, y, words, font="sans", size=14, colour="#202124"):
        self.draw.append(["-font", FONTS[font], "-pointsize", str(size), "-fill", colour,
                          "-annotate", f"+{int(x)}+{int(y)}", escaped(words)])

    def paragraph(self, x, y, width, text, font="sans", size=14, colour="#202124", leading=1.45):
        """Wraps `text` at `width` pixels as a mail client does: at spaces, and a word
        longer than the whole width (a link) character by character at the edge.
        Returns the baseline after the last line."""
        step = round(size * leading)
        for line in wrapped(text, width, font, size):
            self.text(x, y, line, font, size, colour)
            y += step
        return y

    def save(self, folder):
        path = os.path.join(folder, f"{self.name}.{self.format}")
        args = [CONVERT, "-size", f"{self.width}x{self.height}", "xc:" + self.ground]
        for item in self.draw:
            args += item
        args += self.effects
        if self.format == "jpg":
            args += ["-quality", str(getattr(self, "quality", 82))]
        args.append(path)
        subprocess.run(args, check=True)
        return path


def wrapped(text, width, font, size):
    lines = []
    for paragraph in text.split("\n"):
        line = ""
        for word in paragraph.split(" "):
            candidate = word if not line else line + " " + word
            if advance(font, size, candidate) <= width:
                line = candidate
                continue
            if line:
                lines.append(line)
                line = ""
            while advance(font, size, word) > width:
                cut = len(word)
                while cut > 1 and advance(font, size, word[:cut]) > width:
                    cut -= 1
                lines.append(word[:cut])
                word = word[cut:]
            line = word
        lines.append(line)
    return lines


def photo(picture, angle, seed, noise=0.35, blur=0.6):
    """A phone's photo of a screen or a sheet: turned a little, softened, grainy, JPEG."""
    # The random state is fixed before the noise is drawn: the same picture on every run, so runs compare.
    picture.effects += ["-seed", str(seed), "-background", picture.ground, "-rotate", str(angle), "-attenuate",
                        str(noise), "+noise", "Gaussian", "-blur", f"0x{blur}"]
    picture.format = "jpg"


# A Teams meeting's id is the base64 of its GUID's text, as the app checks it.
TEAMS_A = ("https://teams.microsoft.com/l/meetup-join/19%3ameeting_ZjZiNDg2MTEtYjQ4Ny00MzUwLWFkZTgtNGQ2ZjBiZGE5YTI3"
           "%40thread.v2/0?context=%7b%22Tid%22%3a%2272f988bf-86f1-41af-91ab-2d7cd011db47%22%7d")
TEAMS_B = ("https://teams.microsoft.com/l/meetup-join/19%3ameeting_NDc3ODk0YTMtZmE2Ni00ZDNhLTg0ZWYtMWE5Y2M3OGQ2ZWQ1"
           "%40thread.v2/0?context=%7b%22Tid%22%3a%22c0ffee12-3456-4789-abcd-0123456789ab%22%7d")
TEAMS_SHORT = "https://teams.microsoft.com/meet/28419035116?p=Xk4Rt8mQ"
WEBEX_A = "https://acme.webex.com/acme/j.php?MTID=m4f2a9c8e1b7d6c5a4f3e2d1c0b9a8f7e"
WEBEX_B = "https://globex.webex.com/globex/j.php?MTID=mb0d1e2f3a4c5b6a7980f1e2d3c4b5a69"
ZOOM_A = "https://us02web.zoom.us/j/85123456789?pwd=dUt2aWNzR3VxTm5pZXhqR0hUQ3ByZz09"
ZOOM_B = "https://us06web.zoom.us/j/83019283746?pwd=Qm9vS2VlcGVyMjAyNnhMZWFm.1"
# Passcodes whose base64 is thick with letters of either case and with O beside 0.
ZOOM_C = "https://us05web.zoom.us/j/81234567890?pwd=WkZVczZDZFExVk90QUxvWVVv"
ZOOM_D = "https://us04web.zoom.us/j/89012345671?pwd=clhCSTBUdXZXWUdzdVU2ZUVu"
ZOOM_E = "https://us06web.zoom.us/j/87654321098?pwd=WWZ4SGNWUUg0WGE0Z0ZVSHVR"
TEAMS_CAPS = "https://teams.microsoft.com/meet/30517290846?p=WsOc0zXv"
# Ids thick with letters whose cases differ in their parts: a dotted i beside I and l,
# y beside Y, k beside K.
ZOOM_F = "https://us02web.zoom.us/j/84712365098?pwd=UFIyYlIyRkIyNkliYkliYmFK"
TEAMS_PARTS = "https://teams.microsoft.com/meet/27319048562?p=yKi4kYIl9"
# Passcodes as the service writes them, base64 of a key of letters and digits, whose
# base64 holds capital I beside small l: one stroke in most faces.
ZOOM_G = "https://us04web.zoom.us/j/86420975310?pwd=UHBIV2I3b0FldXVsZExSblhV"
ZOOM_H = "https://us05web.zoom.us/j/83172645098?pwd=V3Qya2JITXlGV2FVWXp6U3ls"
ZOOM_I = "https://us06web.zoom.us/j/89753102468?pwd=SFFVbGlTYXZZVlhINkxyU0p1"
ZOOM_J = "https://us02web.zoom.us/j/81357924680?pwd=YTlCSlF4bG1uZVhnNG5tTVlw"
# Newer passcodes: random letters and digits with a version after them, no form to check.
ZOOM_K = "https://us05web.zoom.us/j/84561237890?pwd=G2FIjvNKzmGjIFeJrWsz050oulaAvGNK.1"
ZOOM_L = "https://us06web.zoom.us/j/82345610987?pwd=Vxf3bCMIvlVZITxcZL8SbYWj7yNayqH9.1"
ZOOM_M = "https://us02web.zoom.us/j/87612309845?pwd=sh9FtvaMy6GOARnlwDT5SElBjfsFy02x.1"
ZOOM_N = "https://us04web.zoom.us/j/89034567812?pwd=cplOS8u339WxHojnXDBt4AGeGGILfdJy.1"
# The same without I or l, and Teams passcodes long enough to wrap.
VERSIONED = ["AznOmpqiYfrWzJTUKfPGnBWPNo070y2z", "5TojESm4MwfVJTZfFvAcsLaCoy9KfEJ7",
             "nOEdxio8VkX0DO9mHSmchbkFT2Bf9CQf", "juPazwiJAn70dQoDrKA2YixUF9diX5VO",
             "ZXjOBhghjtmmBj9o6LvZG1p4rh42ymTe", "HtaN3dwozAw21AzB2yKfm6c9yW4AZDpu"]
TEAMS_WRAPPING = ["4RpRWug5UW", "voY1VTVqzt"]
JITSI_CAPS = "https://meet.jit.si/CoWorkSessionOz20"
MEET_A = "https://meet.google.com/xqz-abcd-efg"
MEET_B = "https://meet.google.com/pko-wrtn-bsq"
GOTO = "https://meet.goto.com/512345677"
JITSI = "https://meet.jit.si/OrbitStandup4471"


def mail(name, link, *, font="sans", size=14, width=1280, height=800, dark=False, body_width=560,
         title="Sprint planning", when="Wednesday 17 June 2026 10:00 - 11:00 (CEST)",
         label="Join the meeting:", tail="Meeting ID: 851 2345 6789", grey=None):
    """A meeting invitation open in a mail client: a sidebar of folders, the message with
    its header, and the body's link wrapped at the body's right edge."""
    ground, ink, side, muted = ("#1f1f1f", "#e8eaed", "#2a2a2a", "#9aa0a6") if dark else \
        ("white", "#202124", "#f6f8fc", "#5f6368")
    p = Picture(name, "mail-dark" if dark else "mail", width, height, ground)
    p.rect(0, 0, 220, height, side)
    for i, folder in enumerate(["Inbox", "Starred", "Snoozed", "Sent", "Drafts"]):
        p.text(28, 90 + 34 * i, folder, font, 14, muted if i else ink)
    x = 260
    p.text(x, 70, title, font, 22, ink)
    p.text(x, 110, "Dana Whitfield <dana@acme.example>", font, 13, muted)
    p.text(x, 132, "to me", font, 13, muted)
    y = p.paragraph(x, 180, body_width, "Hi all, let us plan the next sprint together.", font, size, ink)
    y = p.paragraph(x, y + 8, body_width, "When: " + when, font, size, ink)
    y = p.paragraph(x, y + 8, body_width, label + " " + link, font, size, grey or ink)
    y = p.paragraph(x, y + 8, body_width, tail, font, size, ink)
    p.paragraph(x, y + 8, body_width, "Thanks, Dana", font, size, ink)
    p.truth = link
    return p


def short_tail_width(link, font, size, chars, label="Join the meeting:"):
    """The body width at which a mail wraps `link` so that its last row holds only its
    last `chars` characters (the "7d" of a Teams link's "%22%7d"), at least two rows above."""
    for width in range(300, 700):
        rows = wrapped(label + " " + link, width, font, size)
        if len(rows) >= 3 and len(rows[-1]) == chars:
            return width
    raise ValueError(f"no width leaves {chars} characters of {link} on its last row")


def invite_card(name, link, shown, *, button, font="sans", dark=False, size=15, colours=None):
    """A calendar's event card: a coloured join button with the meeting's address beside it.
    `colours` (ground, ink, muted) stands for another app's dark theme."""
    ground, ink, muted = colours or (("#202124", "#e8eaed", "#9aa0a6") if dark else ("white", "#3c4043", "#70757a"))
    p = Picture(name, "button-dark" if dark else "button", 1000, 560, ground)
    p.text(60, 80, "Weekly design review", font, 24, ink)
    p.text(60, 120, "Thursday, 18 June 2026 · 14:30 – 15:15", font, 15, muted)
    p.rect(60, 170, 330, 214, button, radius=6)
    p.text(84, 199, "Join with Google Meet" if "google" in link else "Join meeting", font + "bold" if font in ("sans", "lato", "liberation") else font, 15, "white")
    p.text(350, 199, shown, font, size, muted)
    p.text(60, 270, "Join by phone", font, 15, ink)
    p.text(60, 300, "(GB) +44 20 3873 7654  PIN: 412 778 391#", font, 14, muted)
    p.text(60, 360, "Guests: Dana Whitfield, Ravi Menon, Ana Costa", font, 14, muted)
    p.truth = shown
    return p


def chat(name, messages, truth, *, dark=False, font="lato", size=15, width=720, height=1280, colours=None,
         mine_ink=None):
    """A phone's chat: bubbles left and right, each message with its time under it.
    `colours` (ground, their bubble, my bubble, ink) stands for another app's theme, and
    `mine_ink` for the light text some apps write in their own coloured bubbles."""
    ground, theirs, mine, ink = colours or (("#0b141a", "#202c33", "#005c4b", "#e9edef") if dark else
                                            ("#efeae2", "white", "#d9fdd3", "#111b21"))
    p = Picture(name, "chat-dark" if dark else "chat", width, height, ground)
    p.rect(0, 0, width, 110, "#202c33" if dark else "#008069")
    p.text(110, 70, "Ana Costa", font, 22, "white")
    y = 170
    for who, text, time in messages:
        lines = wrapped(text, width * 0.62, font, size)
        h = len(lines) * round(size * 1.4) + 40
        w = max(advance(font, size, line) for line in lines) + 90
        x0 = 24 if who == "them" else width - 24 - w
        p.rect(x0, y, x0 + w, y + h, theirs if who == "them" else mine, radius=12)
        ty = y + 28
        for line in lines:
            p.text(x0 + 14, ty, line, font, size, mine_ink if mine_ink and who == "me" else ink)
            ty += round(size * 1.4)
        p.text(x0 + w - 56, y + h - 10, time, font, 11, "#8696a0" if dark else "#667781")
        y += h + 22
    p.truth = truth
    return p


def note(name, lines, truth, *, font="liberation", size=16, ground="white", ink="#222222", kind="plain",
         width=900, height=500):
    p = Picture(name, kind, width, height, ground)
    y = 70
    for line in lines:
        p.text(60, y, line, font, size, ink)
        y += round(size * 1.7)
    p.truth = truth
    return p


def pictures():
    rng = random.Random(73)
    out = []
    # Meeting invites of every kind, the link wrapped at the body's right edge.
    out.append(mail("mail-teams-wrapped", TEAMS_A, body_width=520))
    out.append(mail("mail-teams-wrapped-lato", TEAMS_B, font="lato", size=15, body_width=610))
    out.append(mail("mail-teams-dark", TEAMS_A, dark=True, font="liberation", body_width=580))
    out.append(mail("mail-webex-wrapped", WEBEX_A, body_width=400, label="Join meeting"))
    out.append(mail("mail-webex-inter", WEBEX_B, font="inter", size=15, body_width=430, label="Join:"))
    out.append(mail("mail-webex-dark", WEBEX_A, dark=True, body_width=380))
    out.append(mail("mail-zoom-wrapped", ZOOM_A, body_width=420, label="Join Zoom Meeting"))
    out.append(mail("mail-zoom-serif", ZOOM_B, font="serif", size=16, body_width=450))
    out.append(mail("mail-zoom-dark", ZOOM_A, dark=True, font="lato", size=15, body_width=400))
    out.append(mail("mail-teams-short", TEAMS_SHORT, font="liberation", body_width=380))
    out.append(mail("mail-meet", MEET_A, body_width=520))
    out.append(mail("mail-goto", GOTO, font="inter", body_width=520, label="Join from your computer:"))
    out.append(mail("mail-jitsi", JITSI, font="lato", size=15, body_width=520))
    # Small grey text: a footer-sized invite.
    out.append(mail("mail-zoom-small-grey", ZOOM_B, size=12, body_width=380, grey="#80868b"))
    out.append(mail("mail-teams-small-grey", TEAMS_B, font="liberation", size=12, body_width=470, grey="#80868b"))
    out.append(mail("mail-webex-small-grey", WEBEX_B, font="lato", size=13, body_width=330, grey="#8a8a8a"))
    # A join button with the meeting's address beside it.
    out.append(invite_card("card-meet-button", MEET_A, "meet.google.com/xqz-abcd-efg", button="#1a73e8"))
    out.append(invite_card("card-meet-button-lato", MEET_B, "meet.google.com/pko-wrtn-bsq", button="#1a73e8",
                           font="lato"))
    out.append(invite_card("card-meet-button-dark", MEET_B, "meet.google.com/pko-wrtn-bsq", button="#8ab4f8",
                           dark=True))
    out.append(invite_card("card-zoom-button", ZOOM_A, "zoom.us/j/85123456789", button="#0b5cff", font="inter"))
    out.append(invite_card("card-teams-button", TEAMS_SHORT, "teams.microsoft.com/meet/28419035116?p=Xk4Rt8mQ",
                           button="#5b5fc7", font="liberation", size=14))
    # Links written without a scheme, in plain notes and flyers.
    out.append(note("plain-zoom-noscheme", ["Book club, Tuesday 23 June at 19:00", "Join on zoom.us/j/4471239901",
                                            "Bring the book, e.g. the paperback"], "zoom.us/j/4471239901"))
    out.append(note("plain-event-noscheme", ["Summer fair on Saturday 4 July, 11am - 5pm",
                                             "Tickets: harbourfair.org/tickets/2026", "Version v2.0 of the map",
                                             "is in file.txt, e.g. the stalls"], "harbourfair.org/tickets/2026",
                    font="serif", size=18))
    out.append(note("plain-teams-noscheme", ["Quarterly review 30 June 2026, 15:00",
                                             "teams.microsoft.com/meet/39517204862?p=Lp7Qa2Zt"],
                    "teams.microsoft.com/meet/39517204862?p=Lp7Qa2Zt", font="lato"))
    out.append(note("plain-meet-noscheme-dark", ["Standup 09:15 every weekday", "meet.google.com/qrs-tuvw-xyz"],
                    "meet.google.com/qrs-tuvw-xyz", ground="#121212", ink="#e0e0e0", kind="plain-dark"))
    out.append(note("plain-negatives", ["Notes from 12.06.: see file.txt and report.pdf", "e.g. v2.0 is out,",
                                        "i.e. St.Paul at 10.30, Mr.Smith"], "-"))
    out.append(note("plain-example-path", ["Garden party", "Sunday 12 July 2026, 2pm",
                                           "RSVP at example.com/event/garden-party"],
                    "example.com/event/garden-party", font="inter", size=17))
    # Chats with links.
    out.append(chat("chat-zoom", [("them", "Are we still on for tomorrow?", "09:58"),
                                  ("me", "Yes! 3pm, here is the link https://us02web.zoom.us/j/85123456789", "10:01"),
                                  ("them", "Great, see you then", "10:02")], ZOOM_A.split("?")[0]))
    out.append(chat("chat-meet-noscheme", [("them", "Call at 16:30 today?", "14:10"),
                                           ("me", "sure, meet.google.com/xqz-abcd-efg", "14:12")],
                    "meet.google.com/xqz-abcd-efg", dark=True))
    out.append(chat("chat-site", [("them", "Did you get the tickets for Friday 19 June?", "18:20"),
                                  ("me", "Yes, details at www.bluenote.example.com/shows/june", "18:25")],
                    "www.bluenote.example.com/shows/june", font="inter"))
    # Photos at an angle.
    for i, (base, angle) in enumerate([(mail("photo-teams", TEAMS_A, size=18, body_width=640, width=1200, height=760), 2.5),
                                       (mail("photo-webex", WEBEX_A, size=18, body_width=480, width=1100, height=720), -3),
                                       (mail("photo-zoom", ZOOM_A, size=18, body_width=520, width=1100, height=720), 3.5),
                                       (invite_card("photo-meet-button", MEET_A, "meet.google.com/xqz-abcd-efg",
                                                    button="#1a73e8", size=17), -2)]):
        base.kind = "photo"
        photo(base, angle, rng.randrange(1000))
        out.append(base)
    # Ids thick with letters written alike in both cases (c o s u v w x z) and with both
    # O and 0, in faces of letters of their own widths and in one whose characters are all
    # as wide: what is told by the glyph's height or width must not turn a right letter wrong.
    out.append(mail("mail-zoom-caps", ZOOM_C, font="liberation", size=15, body_width=430))
    out.append(mail("mail-zoom-caps-mono", ZOOM_D, font="mono", size=14, body_width=470))
    out.append(mail("mail-zoom-caps-dark", ZOOM_E, dark=True, font="inter", size=15, body_width=440))
    out.append(chat("chat-teams-caps", [("them", "Can you join the sync at 11:30?", "10:40"),
                                        ("me", "Sure, send it", "10:41"),
                                        ("them", "Here: " + TEAMS_CAPS, "10:42")], TEAMS_CAPS, font="inter"))
    out.append(note("plain-jitsi-caps", ["Co-working session, Friday 26 June at 10:00",
                                         "Room: " + JITSI_CAPS], JITSI_CAPS, font="serif", size=18))
    out.append(mail("mail-zoom-parts", ZOOM_F, size=15, body_width=450))
    out.append(mail("mail-zoom-parts-lato", ZOOM_F, font="lato", size=15, body_width=450))
    out.append(chat("chat-teams-parts", [("them", "Retro at 15:00, link below", "13:02"),
                                         ("them", "Here: " + TEAMS_PARTS, "13:03")], TEAMS_PARTS,
                    font="liberation"))
    out.append(mail("mail-zoom-strokes", ZOOM_G, size=15, body_width=440))
    out.append(mail("mail-zoom-strokes-serif", ZOOM_H, font="serif", size=16, body_width=470))
    out.append(mail("mail-zoom-strokes-inter", ZOOM_I, font="inter", size=15, body_width=430))
    out.append(mail("mail-zoom-strokes-dark", ZOOM_J, dark=True, font="liberation", size=15, body_width=450))
    out.append(mail("mail-zoom-versioned", ZOOM_K, size=15, body_width=450))
    out.append(mail("mail-zoom-versioned-lato", ZOOM_L, font="lato", size=15, body_width=460))
    out.append(mail("mail-zoom-versioned-inter", ZOOM_M, font="inter", size=15, body_width=440))
    out.append(mail("mail-zoom-versioned-serif", ZOOM_N, font="serif", size=16, body_width=480))
    # Links in chat bubbles and beside join buttons of other colours, sizes and themes: the
    # fill round the text, or beside it, is what the layout must see through.
    out.append(chat("chat-zoom-bubble-dark", [("them", "Standup moved to 11:15", "10:50"),
                                              ("me", "ok, I'll use https://us02web.zoom.us/j/85123456789", "10:52")],
                    ZOOM_A.split("?")[0], dark=True, size=17))
    out.append(chat("chat-meet-bubble-blue", [("them", "Lunch call tomorrow at 12:30?", "09:12"),
                                              ("me", "yes meet.google.com/pko-wrtn-bsq", "09:14")],
                    "meet.google.com/pko-wrtn-bsq", font="inter",
                    colours=("white", "#e9e9eb", "#0a84ff", "#1c1c1e"), mine_ink="white"))
    out.append(chat("chat-teams-bubble-purple", [("them", "Design crit on Friday at 14:00", "16:01"),
                                                 ("me", "Link: " + TEAMS_SHORT, "16:03")],
                    TEAMS_SHORT, font="liberation", size=14, colours=("#121212", "#2b2b2b", "#5b5fc7", "#f2f2f2")))
    out.append(chat("chat-jitsi-bubble-grey", [("them", "Room for the workshop: " + JITSI, "08:30"),
                                               ("me", "Thanks, see you at 9", "08:31")],
                    JITSI, font="liberation", colours=("white", "#e9e9eb", "#d0e8ff", "#111111")))
    out.append(chat("chat-meet-bubble-dark-small", [("them", "Quick sync? meet.google.com/pko-wrtn-bsq", "17:40"),
                                                    ("me", "joining", "17:41")],
                    "meet.google.com/pko-wrtn-bsq", dark=True, size=13))
    out.append(invite_card("card-zoom-button-green", ZOOM_A, "zoom.us/j/85123456789", button="#2d8c3c",
                           font="liberation"))
    out.append(invite_card("card-meet-button-dark-red", MEET_A, "meet.google.com/xqz-abcd-efg", button="#d93025",
                           dark=True, size=14))
    for base, angle, seed in [(invite_card("photo-teams-button", TEAMS_SHORT,
                                           "teams.microsoft.com/meet/28419035116?p=Xk4Rt8mQ", button="#5b5fc7",
                                           font="liberation", size=16), 2, 311),
                              (invite_card("photo-meet-button-dark", MEET_B, "meet.google.com/pko-wrtn-bsq",
                                           button="#8ab4f8", dark=True, size=17), -3, 529),
                              (chat("photo-chat-meet-bubble", [("them", "Are you free at 15:00?", "13:20"),
                                                               ("me", "yes: meet.google.com/xqz-abcd-efg", "13:22")],
                                    "meet.google.com/xqz-abcd-efg", dark=True, size=19, height=700), 2.5, 67)]:
        base.kind = "photo"
        photo(base, angle, seed)
        out.append(base)
    for k, (passcode, font) in enumerate(zip(VERSIONED, ["sans", "lato", "inter", "liberation", "serif", "sans"])):
        link = f"https://us0{k + 1}web.zoom.us/j/8{k}123456789?pwd={passcode}.1"
        out.append(mail(f"mail-zoom-versioned-plain-{k}", link, font=font, size=15, body_width=460))
    for k, (passcode, font) in enumerate(zip(TEAMS_WRAPPING, ["inter", "lato"])):
        link = f"https://teams.microsoft.com/meet/2{k}345678901?p={passcode}"
        out.append(mail(f"mail-teams-wrapping-{k}", link, font=font, size=15, body_width=420))
    # Links wrapped so that their last row holds a few characters only, in other faces,
    # sizes, dark mode, small grey text and a photo: that short row is the link's end.
    for name, link, font, size, chars, extra in [
            ("mail-tail-teams-2", TEAMS_A, "sans", 14, 2, {}),
            ("mail-tail-teams-lato-3", TEAMS_B, "lato", 15, 3, {}),
            ("mail-tail-teams-dark-2", TEAMS_A, "liberation", 14, 2, {"dark": True}),
            ("mail-tail-zoom-serif-4", ZOOM_A, "serif", 16, 4, {}),
            ("mail-tail-zoom-inter-dark-3", ZOOM_B, "inter", 15, 3, {"dark": True}),
            ("mail-tail-webex-lato-5", WEBEX_B, "lato", 14, 5, {}),
            ("mail-tail-webex-serif-1", WEBEX_B, "serif", 15, 1, {}),
            ("mail-tail-teams-grey-2", TEAMS_A, "sans", 12, 2, {"grey": "#80868b"})]:
        out.append(mail(name, link, font=font, size=size, body_width=short_tail_width(link, font, size, chars), **extra))
    tail_photo = mail("photo-tail-teams", TEAMS_A, size=18, width=1200, height=760,
                      body_width=short_tail_width(TEAMS_A, "sans", 18, 2))
    tail_photo.kind = "photo"
    photo(tail_photo, 2.0, 7)
    out.append(tail_photo)
    # Dark screens photographed: grey text on a dark, grainy ground, in other greys, faces,
    # sizes, angles and grain; the page's strong ink (a title, a button) sits beside faint ink.
    for base, angle, seed, noise, blur in [
            (invite_card("photo-dark-card-lato", MEET_A, "meet.google.com/xqz-abcd-efg", button="#8ab4f8", dark=True,
                         font="lato", size=16), 2.5, 601, 0.45, 0.6),
            (invite_card("photo-dark-card-zoom", ZOOM_A, "zoom.us/j/85123456789", button="#2d8c3c", font="liberation",
                         size=15, colours=("#181818", "#f1f1f1", "#8c8c8c")), -1.5, 602, 0.3, 0.7),
            (invite_card("photo-dark-card-grey", MEET_B, "meet.google.com/pko-wrtn-bsq", button="#5b5fc7",
                         font="inter", size=18, colours=("#2b2d31", "#dbdee1", "#949ba4")), 4, 603, 0.5, 0.5),
            (mail("photo-dark-mail-meet", MEET_A, dark=True, size=18, body_width=560, width=1100, height=720,
                  grey="#9aa0a6"), 3, 604, 0.4, 0.6),
            (mail("photo-dark-mail-zoom", ZOOM_A.split("?")[0], dark=True, font="inter", size=17, body_width=600,
                  width=1100, height=720, grey="#8a8f98"), -2.5, 605, 0.5, 0.7),
            (note("photo-dark-note", ["Reading group", "Tuesday 7 July 2026, 19:30 - 21:00",
                                      "Room link: meet.google.com/qrs-tuvw-xyz", "Bring notes on chapters 3-5"],
                  "meet.google.com/qrs-tuvw-xyz", font="sans", size=17, ground="#1c1c1e", ink="#a1a1a6",
                  width=1000, height=520), -3.5, 606, 0.4, 0.6)]:
        base.kind = "photo-dark"
        photo(base, angle, seed, noise, blur)
        out.append(base)
    caps_photo = mail("photo-zoom-caps", ZOOM_C, size=18, body_width=520, width=1100, height=720)
    caps_photo.kind = "photo"
    photo(caps_photo, -2.5, 417)
    out.append(caps_photo)
    # One mail in six faces at four sizes, each with the next service's link in turn:
    # faces that set glyphs apart give readings of their own (a space after the scheme's
    # colon, a stroke read twice, a capital among small letters).
    services = [WEBEX_A, WEBEX_B, MEET_A, ZOOM_A, TEAMS_A, JITSI, GOTO]
    for f, font in enumerate(["lato", "mono", "inter", "liberation", "serif", "sans"]):
        for s, size in enumerate([13, 14, 15, 16]):
            link = services[(f * 4 + s) % len(services)]
            out.append(mail(f"mail-face-{font}-{size}", link, font=font, size=size, body_width=520))
    # And in dark mode, a size larger, with bodies of two other widths and other links.
    services = [WEBEX_B, MEET_B, ZOOM_C, TEAMS_B, JITSI_CAPS, GOTO, ZOOM_E, WEBEX_A]
    for f, font in enumerate(["lato", "mono", "inter", "liberation", "serif", "sans"]):
        for s, size in enumerate([14, 17]):
            link = services[(f * 2 + s) % len(services)]
            out.append(mail(f"mail-face-dark-{font}-{size}", link, font=font, size=size, dark=True,
                            body_width=[460, 600][(f + s) % 2]))
    return out


def wrapped_anywhere(text, width, font, size):
    """Rows of `text` broken at whatever character reaches `width`, as a mail client
    that breaks a long address anywhere does."""
    rows = [""]
    for c in text:
        if rows[-1] and advance(font, size, rows[-1] + c) > width:
            rows.append("")
        rows[-1] += c
    return rows


def random_mail(spec):
    """A mail holding a random picture's link (random_links.random_picture): a sentence
    above it wrapped at the same edge, the link on its rows, a greeting below."""
    rng = random.Random(spec["seed"])
    font, size, link, label = spec["face"], spec["size"], spec["link"], spec["label"]
    dark = spec["theme"] == "dark"
    ground, ink = (rng.choice(["#1f1f1f", "#202124", "#121212", "#2b2d31"]), rng.choice(["#e8eaed", "#dbdee1", "#f2f2f2"])) \
        if dark else (rng.choice(["white", "#fbfbfb", "#f6f8fc"]), rng.choice(["#202124", "#111111", "#3c4043"]))
    apart = spec["label_apart"] or not label
    shown = link if apart else label + " " + link
    whole = advance(font, size, shown)
    # The widths at which the link takes as many rows as asked, one drawn at random: the
    # breaks fall wherever that width puts them.
    widths = [w for w in range(max(160, int(whole / spec["rows"]) - 4), int(whole) + 60, 3)
              if len(wrapped_anywhere(shown, w, font, size)) == spec["rows"]]
    width = rng.choice(widths) if widths else int(whole) + 20
    step = round(size * 1.45)
    rows = (wrapped(label, width, font, size) if apart and label else []) + wrapped_anywhere(shown, width, font, size)
    above = wrapped("Hi all, here is the link for the meeting we planned for next week.", width, font, size)
    p = Picture(spec["name"], "random-" + spec["theme"], width + 80, (len(above) + len(rows) + 3) * step + 60, ground)
    y = 30 + size
    for row in above + [""] + rows + ["", "Thanks, Dana"]:
        if row:
            p.text(40, y, row, font, size, ink)
        y += step
    p.truth = link
    p.effects += ["-background", ground, "-rotate", str(spec["angle"])]
    p.format = "jpg"
    p.quality = spec["quality"]
    return p


def random_pictures(count, seed):
    rng = random.Random(seed)
    return [random_links.random_picture(i, rng, None) for i in range(count)]


def main():
    args = sys.argv[1:]
    count, seed = None, 92
    while args and args[0].startswith("--"):
        option = args.pop(0)
        if option == "--random" and args:
            count = int(args.pop(0))
        elif option == "--seed" and args:
            seed = int(args.pop(0))
        else:
            sys.exit(__doc__)
    if len(args) != 1:
        sys.exit(__doc__)
    folder = args[0]
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "truth.tsv"), "w", encoding="utf-8") as truth:
        if count is None:
            for picture in pictures():
                path = picture.save(folder)
                truth.write(f"{os.path.basename(path)}\t{picture.kind}\t{picture.truth}\n")
        else:
            specs = random_pictures(count, seed)
            # The fonts' advances are measured once, before the pictures are painted side by side.
            for face in random_links.FACES:
                for size in range(11, 19):
                    advance(face, size, "x")
            with ThreadPoolExecutor(max_workers=3) as pool:
                paths = list(pool.map(lambda spec: random_mail(spec).save(folder), specs))
            for spec, path in zip(specs, paths):
                truth.write(f"{os.path.basename(path)}\trandom-{spec['theme']}\t{spec['link']}\t{spec['service']}\t"
                            f"{spec['face']}\t{spec['size']}\t{spec['rows']}\n")
    print(f"pictures and truth.tsv written to {folder}")


if __name__ == "__main__":
    main()
