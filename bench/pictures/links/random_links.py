"""Meeting links of every service the link forms know, from seeded random ids, painted
as a mail client shows them: in one of several faces at 11 to 18 px, light or dark, the
link on one to three rows with its breaks wherever the body's edge falls, the picture
turned by up to 2 degrees and saved as JPEG at quality 70 to 95.

make_pictures.py --random COUNT [--seed SEED] OUT_DIR paints them; truth.tsv then has,
beyond the picture, its kind and its link, the service, the face, the size, light or
dark, and the rows the link was painted on, for measure.py to count by.
"""

import base64
import random
import string
import uuid

# Faces of the install script's font packages (fonts-dejavu-core, fonts-liberation2,
# fonts-lato, fonts-inter): sans, serif and monospaced, narrow and wide.
FACES = {
    "dejavu-sans": "DejaVu Sans",
    "dejavu-serif": "DejaVu Serif",
    "dejavu-mono": "DejaVu Sans Mono",
    "liberation-sans": "Liberation Sans",
    "liberation-serif": "Liberation Serif",
    "liberation-mono": "Liberation Mono",
    "lato": "Lato",
    "inter": "Inter",
}

SERVICES = ["zoom", "zoom-versioned", "zoom-plain", "googlemeet", "teams", "teams-meet", "webex", "jitsi", "goto"]

SITES = ["acme", "globex", "initech", "lumen", "umbrella", "hooli", "vandelay", "stark", "wayne", "cyberdyne",
         "northwind", "contoso", "fabrikam", "tailspin", "adatum", "litware", "proseware", "wingtip"]
ROOM_WORDS = ["Orbit", "Standup", "Design", "Review", "Sync", "Team", "Weekly", "Planning", "Retro", "Coffee",
              "Product", "Launch", "Budget", "Garden", "Harbour", "Nova", "Atlas", "Pixel"]
LABELS = ["Join:", "Join the meeting:", "Join Zoom Meeting", "Meeting link:", "Click to join:", "Link:", ""]
ALNUM = string.ascii_letters + string.digits


def digits(rng, count, first="123456789"):
    return rng.choice(first) + "".join(rng.choice(string.digits) for _ in range(count - 1))


def guid(rng):
    return str(uuid.UUID(int=rng.getrandbits(128), version=4))


def zoom_host(rng):
    return f"us{rng.randint(2, 6):02d}web.zoom.us" if rng.random() < 0.85 else "zoom.us"


def link_of(service, rng):
    """A link of `service` as its service writes one, its ids drawn from `rng`."""
    if service == "zoom":
        # An older passcode: base64 of a key of letters and digits.
        key = "".join(rng.choice(ALNUM) for _ in range(rng.choice([16, 18, 24])))
        passcode = base64.b64encode(key.encode()).decode()
        return f"https://{zoom_host(rng)}/j/{digits(rng, rng.choice([10, 11]))}?pwd={passcode}"
    if service == "zoom-versioned":
        passcode = "".join(rng.choice(ALNUM) for _ in range(32))
        return f"https://{zoom_host(rng)}/j/{digits(rng, 11)}?pwd={passcode}.1"
    if service == "zoom-plain":
        return f"https://{zoom_host(rng)}/j/{digits(rng, rng.choice([9, 10, 11]))}"
    if service == "googlemeet":
        code = ["".join(rng.choice(string.ascii_lowercase) for _ in range(n)) for n in (3, 4, 3)]
        return "https://meet.google.com/" + "-".join(code)
    if service == "teams":
        thread = base64.b64encode(guid(rng).encode()).decode()
        context = f"%7b%22Tid%22%3a%22{guid(rng)}%22"
        if rng.random() < 0.7:
            context += f"%2c%22Oid%22%3a%22{guid(rng)}%22"
        return (f"https://teams.microsoft.com/l/meetup-join/19%3ameeting_{thread}%40thread.v2/0"
                f"?context={context}%7d")
    if service == "teams-meet":
        passcode = "".join(rng.choice(ALNUM) for _ in range(rng.choice([8, 9, 10])))
        return f"https://teams.microsoft.com/meet/{digits(rng, rng.choice([11, 12, 13, 14]))}?p={passcode}"
    if service == "webex":
        site = rng.choice(SITES)
        number = "".join(rng.choice("0123456789abcdef") for _ in range(32))
        return f"https://{site}.webex.com/{site}/j.php?MTID=m{number}"
    if service == "jitsi":
        room = "".join(rng.sample(ROOM_WORDS, rng.choice([1, 2, 3]))) + digits(rng, rng.choice([2, 3, 4]))
        return "https://meet.jit.si/" + room
    if service == "goto":
        return "https://meet.goto.com/" + digits(rng, 9)
    raise ValueError(service)


def random_picture(index, rng, make):
    """The `index`th picture: `make(name, kind, width, height, ground)` gives a Picture to
    draw on (make_pictures.Picture), with its fonts' advances measured by `advance`."""
    service = SERVICES[index % len(SERVICES)]
    face = rng.choice(sorted(FACES))
    size = rng.randint(11, 18)
    dark = rng.random() < 0.4
    link = link_of(service, rng)
    label = rng.choice(LABELS)
    rows = rng.choice([1, 2, 3])
    return {"name": f"random-{index:04d}-{service}", "service": service, "face": face, "size": size,
            "theme": "dark" if dark else "light", "link": link, "label": label, "rows": rows,
            # Where the label stands: on the link's first row, or on its own row above.
            "label_apart": rng.random() < 0.5, "angle": round(rng.uniform(-2, 2), 2),
            "quality": rng.randint(70, 95), "seed": rng.randrange(10000), "make": make}
