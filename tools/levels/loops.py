"""The fifteen loop scenes ("lv5-1" to "lv7-5"), played in rotation from level 14 on, each a place of its own
with one variant per weapon kind (0 gatling, 1 sniper rifle, 2 missile launcher under the unit container).
Run `python3 tools/levels/loops.py` from the repository root to rewrite their scenes.

A variant gives its aim limits, its quotas (4 to 12 kills a wave, at most three waves; the same in every cycle),
its wave paths (or a rail: one wave of at most 10, the post riding the rail), its shots (sniper and launcher:
about a third more than the kills), its guide texts and whether the assist strike is offered (the gatling variants but the rail rides; not where the hostage stands within a blast of a soldier: the rail rides and the sniper
variants). The launcher variants offer no strike: its two free missiles take two pairs at once, which with a
missile or two ended a wave in seconds.

Variants of one place differ by more than the weapon: each has its own layout (the launcher's pairs, the
sniper's far line, the gatling's crowd or rail), its own guns on the flanks for every wave (`arm`, at the
level's pressure from tuning.json) and the place's own pieces (`PIECES`: a group of warships, spawners of
every mode, a random spawner of warships, target props; lv7-1's launcher rides the rail with missiles the
camera follows)."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from prefabs import (DEFENCE, guns, held, line, loop_scene, mover, prop, random_building, random_spawner, scenery,  # noqa: E402
                     scenes_folder, sea, water, spawner, unit, unit_group, write)

POST = [0, 8, 0]


def ahead(x, z, wave=1, template="Soldier", **fields):
    return unit(template, [x, z], wave, fields=fields)


def guarded_hostage(at):
    """A hostage with a guard who is no target beside her: she stands near the enemy, and no target stands
    behind her from the post. She is the figure that cowers when he dies."""
    return [held(unit("Gangster", [at[0] - 1.0, at[1] + 0.6], fields={"isTaskTarget": False}),
                 unit("Hostage", at, name="Hostage"), name="Guard", post=POST)]


def gatling(kind_mix, quotas, travel_end, tip, rail=None, assist=False, hostage=True, canoes=0):
    """Foot soldiers in the open in front of the post (and one vehicle), one group per wave; the next wave waits
    ahead of where the travel ends. A guard keeps a hostage beside the first wave, outside its sweep; on water, `canoes` canoes
    with their crews come down the river in front of it."""
    units = []
    ex, ey, ez = travel_end
    for w, q in enumerate(quotas, start=1):
        if rail:
            break
        ox, oz = (0, 0) if w == 1 else (ex if w == 2 else ex * 1.6, ez if w == 2 else ez * 1.8)
        n = q + 2
        # Each gangster stands in a holder of his own, with a figure beside him that cowers when he dies.
        units += [held(u, name="Gang (%d)" % (k + 1), post=POST) if u["template"] == "Gangster" else u
                  for k, u in enumerate(line(kind_mix[(w - 1) % len(kind_mix)], n, [ox - 10, oz + 34],
                                             [ox + 10, oz + 42], wave=w))]
        if w == 1 and len(quotas) > 1:
            units.append(unit("ArmedVehicle", [ox + 4, oz + 60], w, fields={"NumberofInjuries": 600}))
        if w == 1 and hostage:
            units += guarded_hostage([ox + 16, oz + 50])
        if w == 1:
            units += [unit("Canoe", [ox - 8 + 14 * c, oz + 48 + 6 * c], w, fields={"NumberofInjuries": 240})
                      for c in range(canoes)]
    travels = []
    if not rail:
        p = POST
        for w in range(2, len(quotas) + 1):
            end = [ex, ey, ez] if w == 2 else [ex * 1.6, ey, ez * 1.8]
            mid = [(p[0] + end[0]) / 2, max(p[1], end[1]) + 1, (p[2] + end[2]) / 2]
            travels.append([p, mid, end])
            p = end
    v = {"limits": (-25, 25, -5, 25), "quotas": quotas, "travels": travels, "tip": tip,
         "target": "KILL %d ENEMIES" % sum(quotas), "assist": assist, "units": units}
    if rail:
        v["rail"] = True
        v["units"] = rail
    return v


def sniper(quotas, far, tip):
    """Far soldiers, one group per wave; a hostage stands beside the first wave's last soldier."""
    units = []
    for w, q in enumerate(quotas, start=1):
        zs = far + 12 * (w - 1)
        units += line("Soldier", q + 1, [-9, zs], [9, zs + 10], wave=w)
        if w == 1:
            units.append(unit("Hostage", [11.5, zs + 10], name="Hostage"))
    travels = []
    p = POST
    for w in range(2, len(quotas) + 1):
        end = [4 * (w - 1), 9, 12 * (w - 1)]
        travels.append([p, [(p[0] + end[0]) / 2, 10, (p[2] + end[2]) / 2], end])
        p = end
    # Twice as many shots as kills: under fire the view shakes, and a person misses now and then.
    shots = sum(quotas) + max(4, sum(quotas))
    return {"limits": (-20, 20, -5, 20), "quotas": quotas, "travels": travels, "tip": tip, "shots": shots,
            "target": "KILL %d ENEMIES" % sum(quotas), "units": units}


def launcher(quotas, tip):
    """Pairs of soldiers a blast can take together, spread wide so that every pair needs its own missile."""
    units = []
    for w, q in enumerate(quotas, start=1):
        z = 40 + 14 * (w - 1)
        # Pairs in two rows, ten metres or more apart, so that neither a missile nor a strike takes two pairs.
        pairs = (q + 1) // 2 + 1
        for c in range(pairs):
            cx = -11 + c * (22 / max(1, pairs - 1))
            cz = z + (c % 2) * 12
            units += line("Soldier", 2, [cx - 1.2, cz], [cx + 1.2, cz + 1], wave=w)
        if w == 1:
            # Guarded, but a blast away from every target: a missile there would kill her.
            hx = -20
            units += [unit("Hostage", [hx, z + 4], name="Hostage"),
                      unit("Soldier", [hx + 1.2, z + 4.6], fields={"isTaskTarget": False})]
    travels = []
    p = POST
    for w in range(2, len(quotas) + 1):
        end = [0, 9, 12 * (w - 1)]
        travels.append([p, [0, 10, 6 * (w - 1)], end])
        p = end
    shots = (sum(quotas) + 1) // 2 + max(3, (sum(quotas) + 2) // 3)
    return {"limits": (-25, 25, -5, 25), "quotas": quotas, "travels": travels, "tip": tip, "shots": shots,
            "target": "KILL %d ENEMIES" % sum(quotas), "assist": False, "units": units}


def rail_units(count, length, hostage=True):
    """Soldiers along both sides of a straight rail that runs `length` ahead."""
    units = []
    for i in range(count):
        z = 40 + (length + 10) * i / max(1, count - 1)
        x = -4 if i % 2 else 4
        units.append(unit("Soldier", [x, z]))
        if i == 2 and hostage:
            units.append(unit("Hostage", [x + (2.5 if x > 0 else -2.5), z + 1], name="Hostage"))
    return units


def rail_pairs(count, length):
    """Pairs of soldiers a blast can take together, along both sides of a straight rail."""
    units = []
    for i in range(count):
        z = 40 + (length + 10) * i / max(1, count - 1)
        x = -5 if i % 2 else 5
        units += [unit("Soldier", [x, z]), unit("Soldier", [x + 1.6, z + 0.8])]
    # A guarded hostage by the side of the ride, a blast and more away from every pair.
    units += [unit("Hostage", [-16, 52], name="Hostage"),
              unit("Soldier", [-17.2, 52.6], fields={"isTaskTarget": False})]
    return units


def rail_path(length):
    return [[0, 8, 0], [0, 8, length / 2], [0, 8, length]]


PLACES = [
    ("lv5-1", "HARBOUR", [scenery("Ground", [0, 40]), scenery("WatchTower", [0, -0.6]), scenery("Hut", [-20, 70], 15),
                          scenery("Lighthouse", [-40, 100])]),
    ("lv5-2", "DESERT BASE", [scenery("Ground", [0, 40]), scenery("Bunker", [22, 70]), scenery("Sandbags", [-14, 28], 8)]),
    ("lv5-3", "ROOFTOPS", [scenery("BuildingTall", [-26, 80]), scenery("BuildingWide", [28, 90])]),
    ("lv5-4", "JUNGLE RIVER", [scenery("Ground", [-26, 50]), scenery("Rock", [24, 60], -20)]),
    ("lv5-5", "AIRFIELD", [scenery("Ground", [0, 40]), scenery("Hut", [24, 80], -10)]),
    ("lv6-1", "DAM", [scenery("BuildingWide", [0, 130]), scenery("Rock", [-22, 50], 30)]),
    ("lv6-2", "BRIDGE CONVOY", [scenery("Ground", [0, 60])]),
    ("lv6-3", "OIL RIG", [scenery("FuelTank", [26, 90]), scenery("Barrel", [-18, 36])]),
    ("lv6-4", "SNOWY PASS", [scenery("Rock", [-20, 40], 20), scenery("Rock", [22, 56], -30)]),
    ("lv6-5", "VILLAGE", [scenery("Hut", [-20, 70], 10), scenery("House", [22, 80]), scenery("Ground", [0, 40])]),
    ("lv7-1", "CANYON RAIL RIDE", [scenery("Rock", [-24, 60]), scenery("Rock", [24, 110])]),
    ("lv7-2", "COASTAL FORT", [scenery("Bunker", [-22, 74]), scenery("WatchTower", [0, -0.6])]),
    ("lv7-3", "CONTAINER PORT", [scenery("Crate", [-16, 30]), scenery("BuildingWide", [30, 100])]),
    ("lv7-4", "NIGHT CITY", [scenery("BuildingTall", [-28, 90]), scenery("BuildingTall", [30, 100])]),
    ("lv7-5", "MOUNTAIN MONASTERY", [scenery("House", [0, 140]), scenery("Rock", [-24, 60], 10)]),
]

RAILS = {"lv6-2": 8, "lv7-1": 8, "lv6-4": 8}
# Rail places whose launcher rides the rail as well, with missiles the camera follows.
FOLLOWED = {"lv7-1"}
PLACE_INDEX = {}
# Places on water: canoes in the gatling variant's first wave.
RIVERS = {"lv5-1": 1, "lv5-4": 2}
# Who else the place holds, in the gatling variant's first wave: more targets than the quota, of the kinds
# the place is about.
EXTRAS = {
    "lv5-2": [unit("ArmedVehicle", [-12, 64], fields={"NumberofInjuries": 600})],
    "lv5-5": [unit("FighterPlane", [-24, 26, 90], fields={"NumberofInjuries": 100},
                   extra={"path": {"anchor": "gatling_course", "loop": True, "speed": 6,
                                   "points": [[-24, 26, 90], [24, 26, 94], [18, 28, 120], [-18, 28, 116]]}})],
    "lv6-2": [unit("ArmedVehicle", [5, 92], fields={"NumberofInjuries": 600})],
    "lv7-2": [unit("Warship", [-12, 0, 120], fields={"NumberofInjuries": 1200})],
}
# Places where the later waves are gangsters.
GANGS = {"lv6-5", "lv7-4", "lv7-5"}


def loop_level(i, kind):
    """The level number that plays loop scene `i` with weapon `kind` (the rotation of the balance tables)."""
    for n in range(14, 59):
        if (n - 14) % 15 == i and [1, 2, 3, 2, 3, 1, 3, 1, 2][((n - 14) // 5) % 9] == kind:
            return n
    return 14 + i


# Where each place's guns stand ([x, z]): on its flanks, clear of the hostages and of the targets' blasts.
GUN_SPOTS = [[-24, 78], [24, 88]]
# What else each place brings to the battlefield, by variant kind: spawners of every mode, groups of
# warships, a random spawner, target props.
PIECES = {
    # A harbour: warships that sail as one group.
    # Their light guns: the first loop level, and they fire together with the harbour's warship.
    ("lv5-1", 1): lambda: [unit_group([unit("Warship", [-16, 0, 118], fields={"NumberofInjuries": 800, "mDamageNum": 12}),
                                       unit("Warship", [-4, 0, 126], fields={"NumberofInjuries": 800, "mDamageNum": 12})],
                                      name="Harbour Fleet")],
    # A desert base: squads are driven in on a timer and set down at the gate (placed under the units).
    ("lv5-2", 1): lambda: [spawner("Gate", [14, 58], squads=[[("Soldier", [0, 0]), ("Soldier", [2.5, 1])]],
                                   fields={"refreshType": 3, "refershNum": 3, "refreshTime": [6],
                                           "firstRefreshTime": 3, "refershNodeIn": ".."})],
    # A jungle river: a squad comes out of the trees each time the last is down, from the first shot on.
    ("lv5-4", 1): lambda: [spawner("Tree Line", [-12, 56], squads=[[("Soldier", [0, 0])], [("Soldier", [3, 2])]],
                                   fields={"refreshType": 2, "refershNum": 3, "firstRefreshTime": 2,
                                           "isRefreshDelayS": True})],
    # An oil rig: the tanks are the targets of the launcher.
    ("lv6-3", 3): lambda: [prop("FuelTank", [-6, 66]), prop("FuelTank", [8, 70])],
    # A coastal fort: warships put out of the harbour at random.
    ("lv7-2", 1): lambda: [random_spawner("Harbour Mouth", [18, 136],
                                          fields={"refreshType": 1, "refershNum": 2, "firstRefreshTime": 6,
                                                  "refreshTime": [10, 14]})],
    # A container port: dockers run out on a timer, placed at the quay, once the shooting starts.
    ("lv7-3", 2): lambda: [spawner("Quay", [-14, 84], squads=[[("Soldier", [0, 0])], [("Soldier", [2, 1])]],
                                   fields={"refreshType": 3, "refershNum": 3, "refreshTime": [8],
                                           "firstRefreshTime": 5, "isRefreshDelayS": True,
                                           "refershNodeIn": ".."})],
    # A mountain monastery: monks' guards come out on a timer from the start.
    ("lv7-5", 3): lambda: [spawner("Gatehouse", [10, 70], squads=[[("Soldier", [0, 0]), ("Soldier", [2, 1])]],
                                   fields={"refreshType": 1, "refershNum": 2, "refreshTime": [9],
                                           "firstRefreshTime": 6})],
}
# Scenery that moves or varies, by place.
MORE_SCENERY = {
    # The harbour: the fleet lies in the sea beyond the quay; the gatling's canoe in a slip between the crowds.
    "lv5-1": [mover([-30, 96], 0.4), scenery("Ground", [0, 100]), sea(104),
              water(-10, -6, 44.4, 51.6, name="Slip", shore=0.5)],
    # The river crosses behind the field; a creek runs down from it to the second canoe and a pool holds the
    # first, clear of every variant's soldiers.
    "lv5-4": [water(-86, 34, 69, 76.5, name="River"), water(5.6, 8.6, 50.5, 69.5, name="Creek", shore=0.5),
              water(-10, -6, 44.4, 51.6, name="Pool", shore=0.5)],
    # The fort's shore, and the sea its harbour's warships put out on.
    "lv7-2": [scenery("Ground", [0, 50]), sea(104)], "lv5-5": [mover([28, 100], 0.8)], "lv6-3": [mover([-24, 96], 0.6)],
    "lv6-5": [random_building([-28, 96]), random_building([30, 104], -20)],
    "lv7-4": [random_building([-10, 130]), mover([18, 120], 1.2)],
    "lv7-3": [scenery("Crate", [10, 34]), scenery("Crate", [12, 36])],
}


def arm(v, name, kind, rail=False):
    """The variant's guns, defence and pieces: fire on the post from the start of its first wave, slow healing,
    and what the place brings."""
    level = loop_level(PLACE_INDEX[name], kind)
    spots = [[6, 96]] if rail else GUN_SPOTS[: 1 + (kind != 1)]
    # Every wave has its guns: those of a wave go when it is over.
    waves = len(v["quotas"])
    v["units"] = v["units"] + [g for w in range(1, waves + 1) for g in guns(level, spots, wave=w)] + \
        PIECES.get((name, kind), lambda: [])()
    v["defence"] = DEFENCE
    return v


def place(i, name, title, props):
    level_id = 14 + i
    g_quotas = [[6, 5], [5, 6, 4], [8, 6], [6, 6], [7, 5]][i % 5]
    s_quotas = [[4, 4], [4], [5, 4], [4, 5], [6]][i % 5]
    l_quotas = [[6], [5, 5], [7], [5, 6], [8]][i % 5]
    end = [[8, 9, 16], [-8, 9, 14], [10, 10, 18], [-6, 9, 16], [6, 9, 12]][i % 5]
    mix = ["Soldier", "Gangster"] if name in GANGS else ["Soldier"]
    if name in RAILS:
        q = RAILS[name]
        g = gatling(mix, [q], end, "RIDE THE RAIL: %s" % title, rail=rail_units(q + 4, 110) + EXTRAS.get(name, []),
                    assist=False)  # the rail's hostage stands within a blast of a soldier
        g["rail_path"] = rail_path(110)
    else:
        g = gatling(mix, g_quotas, end, "HOLD TO FIRE: %s" % title, canoes=RIVERS.get(name, 0),
                    assist=True)
        g["units"] += EXTRAS.get(name, [])
        if name == "lv5-5":
            g["limits"] = (-25, 25, -20, 25)  # the post looks up to the aircraft
    l = launcher(l_quotas, "RELEASE TO LAUNCH: %s" % title)
    config = {}
    if name in FOLLOWED:
        # The launcher rides the rail too, and the camera follows its missiles.
        l = {"limits": (-25, 25, -5, 25), "quotas": [RAILS[name]], "travels": [], "rail": True,
             "tip": "RIDE THE RAIL AND LAUNCH: %s" % title, "target": "KILL %d ENEMIES" % RAILS[name],
             "assist": False, "shots": RAILS[name] + 4, "units": rail_pairs(6, 110)}
        config = {"isMissileFollow": True, "MissileFollowTimes": 3}
    g = arm(g, name, 1, rail=name in RAILS)
    s = arm(sniper(s_quotas, 70 + 5 * (i % 4), "RELEASE TO FIRE: %s" % title), name, 2)
    l = arm(l, name, 3, rail=name in FOLLOWED)
    return {"name": name, "level_id": level_id, "scenery": props + MORE_SCENERY.get(name, []), "rail_speed": 3,
            "config": config, "followed": name in FOLLOWED, "variants": {1: g, 2: s, 3: l}}


def main():
    PLACE_INDEX.update({name: i for i, (name, _, _) in enumerate(PLACES)})
    root, args = scenes_folder(sys.argv[1:])
    only = set(args)
    for i, (name, title, props) in enumerate(PLACES):
        if only and name not in only:
            continue
        write(os.path.join(root, name + ".json"), loop_scene(place(i, name, title, props)))
        print("wrote", name)


if __name__ == "__main__":
    main()
