"""The seven daily missions ("DAILY MISSION #1" to "#7"): one wave, quota 1, a timed hunt of 45 to 60 seconds
that pays the money value of every kill, so each is a crowded field kept full by spawners, with a few hostages
in it. Weapons (from the balance tables): 1, 1, 4, 2, 3, 1, 3.
Every mission offers the assist strike. Run `python3 tools/levels/daily.py`."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from prefabs import (FIGURE, held, line, mover, prop, random_building, scene, scenery, scenes_folder, sea,  # noqa: E402
                     spawner, unit, water, write)


def squad(n, spread=4.0, template="Soldier"):
    return [(template, [round((i - (n - 1) / 2) * spread, 1), round((i % 2) * 2.0, 1)]) for i in range(n)]


def gang(n, spread=4.0):
    """A squad of soldiers led by gangsters: every other one a gangster."""
    return [("Gangster" if i % 2 == 0 else t, at) for i, (t, at) in enumerate(squad(n, spread))]


def with_figures(spawner_object, template):
    """Each gangster of the spawner's template `template` stands in a holder of his own with a cowering figure."""
    batch = spawner_object["children"][0]["children"][template]
    members = []
    for m in batch["children"]:
        if m["template"] == "Gangster":
            m = {"name": "Gangster", "position": m["position"], "rotation": m["rotation"],
                 "children": [dict(m, position=[0, 0, 0], rotation=[0, 0, 0]), FIGURE]}
        members.append(m)
    batch["children"] = members
    return spawner_object


# A crowded field fires a lot: the post dodges more and heals faster than on a designed level.
DEFENCE = [{"bloodPercent": 1, "hitRate": 50, "BloodReturningSpeed": 25},
           {"bloodPercent": 0.4, "hitRate": 70, "BloodReturningSpeed": 40}]


def guarded(at, name, guard):
    """A hostage with a guard who is no target: she stands by the crowd but outside the sweep across it. She is
    the figure that cowers when he dies."""
    return [held(unit("Gangster", [at[0] + (1.0 if at[0] < 0 else -1.0), at[1] + 0.8], fields={"isTaskTarget": False}),
                 unit("Hostage", at, name=name), name=guard)]


def mission(index, title, weapon_note, field, props, far=0, launcher=False, river=False, targets=()):
    name = "DAILY MISSION #%d" % index
    z = 36 + far
    units = line("Soldier", 4, [-10, z], [10, z + 6])
    # The hostages stand by the ends of the crowd, a little closer to the post, so that no target stands behind
    # them, and well beyond a blast from every target (the assist strike's reaches eight metres, the launcher's
    # six). Hitting one ends the hunt.
    units += guarded([-19, z - 7], "Hostage (1)", "Guard (1)") + guarded([19, z - 4], "Hostage (2)", "Guard (2)")
    units += [spawner("Spawner West", [-12, z + 20], squads=[squad(3), squad(4)],
                      fields={"refreshType": 2, "refershNum": 4, "refreshTime": [3], "firstRefreshTime": 4}),
              with_figures(spawner("Spawner East", [12, z + 24], squads=[squad(3), gang(3)],
                                   fields={"refreshType": 2, "refershNum": 4, "firstRefreshTime": 2}), 1)]
    if river:
        # Canoes come down the river mouth one at a time, each once the last is sunk.
        units.append(spawner("Spawner River", [0, z + 34], squads=[[(t, at, {"NumberofInjuries": 240}) for t, at in squad(1, 10.0, "Canoe")]],
                             fields={"refreshType": 2, "refershNum": 3, "firstRefreshTime": 3}))
    units += field
    limits = (-30, 30, -5, 25) if launcher else (-25, 25, -5, 25)
    return {"name": name, "level": 1, "nested": True, "limits": limits,
            "target": "%s: KILL AS MANY AS YOU CAN" % title, "guide": [weapon_note],
            "units": units, "scenery": props, "props": list(targets), "config": {"bloodObjects": DEFENCE},
            "assist": True}


MISSIONS = [
    mission(1, "TOWN SQUARE", "HOLD TO FIRE: THEY KEEP COMING UNTIL THE CLOCK RUNS OUT",
            [unit("ArmedVehicle", [0, 70], fields={"NumberofInjuries": 600})],
            [scenery("Ground", [0, 40]), scenery("House", [-24, 80]), scenery("Hut", [22, 84], -10), mover([30, 96], 0.6)]),
    mission(2, "RIVER MOUTH", "HOLD TO FIRE: THE BANKS FILL UP FAST",
            [unit("ArmedVehicle", [8, 74], fields={"NumberofInjuries": 600}),
             unit("Canoe", [-6, 62], fields={"NumberofInjuries": 240})],
            # The river's last reach runs up between the two spawners' squads from the sea beyond the field.
            [scenery("Ground", [0, 40]), scenery("Rock", [-24, 50], 20), scenery("Rock", [26, 58], -30),
             water(-9.5, 4.5, 59.3, 101, name="River", shore=0.8), sea(100)], river=True),
    mission(3, "SUPPLY DEPOT", "THE SCOPED GUN FIRES SLOWER: MAKE EACH BURST COUNT",
            [unit("ArmedVehicle", [-8, 72], fields={"NumberofInjuries": 600})],
            [scenery("Crate", [-16, 30]), scenery("Bunker", [24, 74])]),
    mission(4, "RIDGE LINE", "RELEASE TO FIRE: PICK THEM OFF ONE BY ONE", [],
            [scenery("Rock", [-20, 90], 20), scenery("Hut", [24, 110], -15)], far=40),
    mission(5, "FUEL YARD", "RELEASE TO LAUNCH: A BLAST TAKES A WHOLE SQUAD",
            [unit("ArmedVehicle", [6, 70], fields={"NumberofInjuries": 600})],
            [scenery("FuelTank", [-26, 80]), scenery("Ground", [0, 40])], launcher=True,
            # Fuel tanks in the yard pay as kills too.
            targets=[prop("FuelTank", [-4, 80]), prop("FuelTank", [10, 84])]),
    mission(6, "MARKET STREET", "HOLD TO FIRE: SPARE THE HOSTAGES IN THE CROWD", [],
            [scenery("House", [-22, 70]), scenery("House", [24, 76])]),
    mission(7, "AIRSTRIP", "RELEASE TO LAUNCH: CLEAR THE STRIP",
            [unit("ArmedVehicle", [-6, 76], fields={"NumberofInjuries": 600})],
            [scenery("Ground", [0, 60]), random_building([26, 90], -10)], launcher=True),
]


def main():
    root, args = scenes_folder(sys.argv[1:])
    for m in MISSIONS:
        index = m["name"].split("#")[1]
        write(os.path.join(root, "daily%s.json" % index), scene(m))
        print("wrote", m["name"])


if __name__ == "__main__":
    main()
