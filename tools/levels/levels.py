"""The designed levels, as short descriptions. Run `python3 tools/levels/levels.py` from the repository root to
rewrite their scenes in content/scenes/, then `build/release/app/firepost --validate-content`.

A level: its scene name and number, aim limits (yaw min, yaw max, pitch min, pitch max, degrees; pitch is
positive downward), target line, optional guide texts, the post's place, one camera path per wave change
(starting where the post stands), its units (each with its wave) and its scenery. The weapon and the quotas
come from the game's balance tables by level number; from level 5 on the units sit under child 0 / child 0
of the unit container (`nested`). `assist` offers the assist strike: on the gatling and launcher levels, where
a strike at the two nearest targets clears a crowd or a hull; not on the sniper levels, whose idea is the one
careful shot and whose hostages stand within a blast of a target, nor where a gangster holds a hostage, nor on
level 7, where the strike's two missiles would sink the quota's two warships at once.

From level 4 on the post heals slowly and every wave has guns that are no targets and fire at it from the first
tap (`guns`), so that a player who never fires is destroyed within three minutes; how hard they hit is the
level's pressure in tuning.json, which `tools/balance/tune.py` sets so that an average player at a saving
player's upgrades wins most attempts but not all."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from prefabs import (DEFENCE, group, guns, held, line, mover, prop, random_building, random_spawner, runner, scenery,  # noqa: E402
                     scenes_folder, sea, water, spawner, unit, unit_group, scene, write)

POST = [0, 8, 0]
# A soldier that survives the first rifle shot (50 at base upgrades), so that it runs.
RUNNER = {"NumberofInjuries": 100}
# The first chapter's armed vehicles: their long pause between short bursts leaves the player time to clear the
# soldiers before the guns wear the post down.
FIRST_VEHICLE = {"NumberofInjuries": 800, "fireRateIndex": 2}
# The depot's vehicles: lighter guns than a lone vehicle's, as four of them fire together.
DEPOT_VEHICLE = {"NumberofInjuries": 200, "mDamageNum": 22}


def flyer(template, course, points, wave=1, speed=7):
    """An aircraft flying a closed course (world points) round and round; it starts at the first point."""
    return unit(template, points[0], wave, fields={"NumberofInjuries": 200},
                extra={"path": {"anchor": course, "points": points, "loop": True, "speed": speed}})

LEVELS = [
    # Level 4: the first chapter's final, one wave of 6 kills; two armed vehicles among the soldiers.
    {"name": "lv1-3", "assist": True, "level": 4, "limits": (-25, 25, -5, 25), "target": "KILL 6 ENEMIES",
     "units": line("Soldier", 4, [-10, 34], [10, 40])
     + [unit("ArmedVehicle", [-8, 58], fields=FIRST_VEHICLE), unit("ArmedVehicle", [9, 62], fields=FIRST_VEHICLE)]
     + line("Soldier", 2, [-4, 50], [5, 52]),
     "scenery": [scenery("Ground", [0, 40]), scenery("Ground", [0, 80]), scenery("WatchTower", [0, -0.6]),
                 scenery("Sandbags", [-12, 28], 5), scenery("Sandbags", [13, 30], -8), scenery("Rock", [-18, 46], 30),
                 scenery("Hut", [-16, 80], 15), scenery("Hut", [18, 84], -20), scenery("Barrel", [15, 44]),
                 scenery("Crate", [-13, 37]), scenery("Crate", [14, 47]), scenery("Crate", [-1, 60])]},

    # Level 5: a hovering post over a river: canoes with their crews, soldiers on the banks.
    {"name": "lv2-1", "assist": True, "level": 5, "nested": True, "hover": True, "limits": (-25, 25, -5, 25),
     "target": "SINK THE CANOES AND CLEAR THE BANKS",
     "guide": ["THE POST HOVERS NOW: KEEP YOUR AIM ON THE CANOES"],
     "units": [unit("Canoe", [-3, 44], fields={"NumberofInjuries": 240}),
               unit("Canoe", [5, 52], fields={"NumberofInjuries": 240})]
     + line("Soldier", 3, [-12, 38], [12, 40])
     + [unit("Canoe", [12, 84], wave=2, fields={"NumberofInjuries": 240})]
     + line("Soldier", 3, [0, 72], [22, 76], wave=2)
     + guns(5, [[-22, 66]]) + guns(5, [[26, 96]], wave=2),
     "travels": [[POST, [5, 9, 14], [10, 9, 28]]],
     "scenery": [scenery("Ground", [-26, 50]), scenery("Ground", [28, 60]), scenery("WatchTower", [0, -0.6]),
                 scenery("Rock", [-20, 36], 40), scenery("Rock", [24, 70], -20), random_building([-24, 70], 10),
                 # The river the first canoes sit on, between the near bank's soldiers and the far bank's guns;
                 # a second arm behind the far bank holds the last canoe. The mast and the second wave's gun stand on
                 # the bank beyond it, and past that the open water runs out to the haze instead of the ground's edge.
                 water(-86, 88, 41.3, 59, name="River"), water(-86, 88, 79, 89.5, name="Back Water"), sea(109),
                 mover([30, 93])]},

    # Level 6: soldiers and gangsters, one holding a hostage; then a warship.
    # No assist strike: a blast at the gangster would take the hostage he holds with him.
    {"name": "lv2-2", "level": 6, "nested": True, "limits": (-25, 25, -5, 25),
     "target": "KILL 7 ENEMIES, SPARE THE HOSTAGE, THEN SINK THE WARSHIP",
     "guide": ["DO NOT HIT THE HOSTAGE: THE LEVEL IS LOST IF SHE DIES"],
     "units": line("Soldier", 6, [-11, 34], [11, 38]) + [group("GangsterWithHostage", [2, 46]),
                                                         held(unit("Gangster", [-8, 48]))]
     + [unit("Warship", [6, 0, 120], wave=2, fields={"NumberofInjuries": 1500})]
     # Reinforcements run out from behind the left hut on a timer, from the first shot on.
     + [spawner("Spawner Hut", [-13, 52], squads=[[("Soldier", [0, 0]), ("Soldier", [3, 1])]] * 2,
                fields={"refreshType": 1, "refershNum": 3, "refreshTime": [7, 9], "firstRefreshTime": 4,
                        "isRefreshDelayS": True})]
     + guns(6, [[24, 70]]) + guns(6, [[-24, 110]], wave=2),
     "travels": [[POST, [0, 10, 12], [0, 12, 24]]],
     "scenery": [scenery("Ground", [0, 40]), scenery("WatchTower", [0, -0.6]), scenery("Sandbags", [-14, 30], 8),
                 scenery("Hut", [-20, 60], 20), scenery("Hut", [20, 56], -25), scenery("Barrel", [16, 34]),
                 # The coast: the second wave's gun on a headland to the left, the warship in the bay.
                 scenery("Ground", [-40, 130]), sea(106, x0=-14), sea(150, x1=-14)]},

    # Level 7: the second chapter's final: two warships with canoes around them.
    # No assist strike: its two missiles would sink the two warships of the quota at once.
    {"name": "lv2-3", "level": 7, "nested": True, "limits": (-25, 25, -5, 25),
     "target": "SINK THE TWO WARSHIPS",
     "units": [unit_group([unit("Warship", [-10, 0, 110], fields={"NumberofInjuries": 1500}),
                           unit("Warship", [12, 0, 125], fields={"NumberofInjuries": 1500})], name="Fleet"),
               unit("Canoe", [-4, 60], fields={"isTaskTarget": False}),
               unit("Canoe", [6, 70], fields={"isTaskTarget": False}),
               # More warships steam in from the sea on a timer, whichever kind comes.
               random_spawner("Sea Lane", [-24, 140], fields={"refreshType": 1, "refershNum": 2,
                                                              "firstRefreshTime": 10, "refreshTime": [12, 16]})]
     + guns(7, [[26, 0, 100]], template="Warship"),
     # The post stands on the shore; everything else is afloat, the rocks just off the coast.
     "scenery": [scenery("Ground", [0, -20]), scenery("WatchTower", [0, -0.6]), scenery("Rock", [-26, 40], 10),
                 scenery("Rock", [28, 48], -30), sea(31)]},

    # Level 8: the sniper rifle: two far soldiers, a hostage beside one.
    {"name": "lv3-1", "level": 8, "nested": True, "limits": (-20, 20, -5, 20),
     "target": "KILL THE 2 FAR SOLDIERS", "guide": ["RELEASE YOUR FINGER TO FIRE THE RIFLE"],
     # The near soldier takes two shots and runs for the rocks at the first.
     "units": [runner("Soldier", [-15, 96], [[-19, 97], [-22, 103]], fields=RUNNER), unit("Soldier", [15, 118]),
               unit("Hostage", [18, 118], name="Hostage", fields={"isTaskTarget": True})]
     + guns(8, [[-22, 76]]),
     "config": {"DefaultNumBullets": 6},
     "scenery": [scenery("Ground", [0, 90]), scenery("Ground", [0, 20]), scenery("WatchTower", [0, -0.6]),
                 scenery("Hut", [-16, 110], 10),
                 scenery("Rock", [20, 90], -20)]},

    # Level 9: soldiers that take two shots and run for an escape path at the first; the second wave across the
    # valley does the same.
    {"name": "lv3-2", "level": 9, "nested": True, "limits": (-20, 20, -5, 20),
     "target": "KILL 2 SOLDIERS, THEN 2 MORE", "guide": ["A WOUNDED SOLDIER RUNS: FOLLOW HIM AND FIRE AGAIN"],
     "units": [runner("Soldier", [-8, 80], [[-12, 81], [-15, 87]], fields=RUNNER),
               runner("Soldier", [7, 92], [[11, 93], [14, 99]], fields=RUNNER),
               unit("Soldier", [0, 110], fields={"isTaskTarget": False}),
               runner("Soldier", [-4, 110], [[-8, 111], [-11, 117]], wave=2, fields=RUNNER),
               runner("Soldier", [12, 124], [[15, 125], [18, 131]], wave=2, fields=RUNNER),
               unit("ArmedVehicle", [-16, 0, 130], wave=2, fields={"isTaskTarget": False})]
     + guns(9, [[20, 72]]) + guns(9, [[24, 110]], wave=2),
     "travels": [[POST, [4, 9, 10], [8, 10, 20]]],
     # Two hits a soldier: 8 shots and a third more.
     "config": {"DefaultNumBullets": 11},
     "scenery": [scenery("Ground", [0, 90]), scenery("Ground", [0, 20]), scenery("WatchTower", [0, -0.6]), scenery("Rock", [-18, 96], 15),
                 scenery("Hut", [24, 120], -10)]},

    # Level 10: the third chapter's final: a gangster holding a hostage, then an aircraft.
    {"name": "lv3-3", "level": 10, "nested": True, "limits": (-20, 20, -20, 20),
     "target": "FREE THE HOSTAGE, THEN BRING DOWN THE AIRCRAFT",
     "guide": ["AIM CLEAR OF THE HOSTAGE"],
     "units": [group("GangsterWithHostage", [-2, 80]),
               unit("FighterPlane", [4, 40, 140], wave=2, fields={"NumberofInjuries": 100}),
               # Guns on the ground fire at the post while it looks up for the aircraft.
               unit("ArmedVehicle", [-12, 0, 70], wave=2, fields={"isTaskTarget": False}),
               unit("ArmedVehicle", [14, 0, 84], wave=2, fields={"isTaskTarget": False})]
     + guns(10, [[18, 64]]) + guns(10, [[-20, 96]], wave=2),
     "travels": [[POST, [0, 10, 10], [0, 12, 20]]],
     "config": {"DefaultNumBullets": 5},
     "scenery": [scenery("Ground", [0, 80]), scenery("Ground", [0, 20]), scenery("WatchTower", [0, -0.6]), scenery("Hut", [14, 96], -15)]},

    # Level 11: the launcher: an armed vehicle, then a warship.
    {"name": "lv4-1", "assist": True, "level": 11, "nested": True, "limits": (-25, 25, -5, 25),
     "target": "DESTROY THE VEHICLE, THEN THE WARSHIP", "guide": ["RELEASE TO LAUNCH: THE BLAST DOES THE DAMAGE"],
     # The chapter's opening: both guns pause longer between shorter bursts while the player learns the launcher.
     "units": [unit("ArmedVehicle", [-4, 50], fields={"NumberofInjuries": 200, "fireRateIndex": 1}),
               unit("Soldier", [6, 44], fields={"isTaskTarget": False}),
               unit("Warship", [8, 0, 110], wave=2, fields={"NumberofInjuries": 300, "fireRateIndex": 1})]
     + guns(11, [[-22, 84]]) + guns(11, [[-24, 0, 120]], wave=2, template="Warship"),
     # A radar on the shore is a target too: it counts for the wave that is on.
     "props": [prop("Radar", [16, 66])],
     "travels": [[POST, [0, 10, 10], [0, 12, 20]]],
     "config": {"DefaultNumBullets": 7, "missileFireTime": 1.5},
     # The shore the vehicle holds, then the sea the warship comes over.
     "scenery": [scenery("Ground", [0, 40]), scenery("WatchTower", [0, -0.6]), scenery("Bunker", [-22, 60]), sea(92)]},

    # Level 12: a hovering launcher post; aircraft of both layouts crossing the sky on looping courses, so a
    # missed one comes round again.
    {"name": "lv4-2", "assist": True, "level": 12, "nested": True, "hover": True, "limits": (-25, 25, -25, 25),
     "target": "BRING DOWN THE AIRCRAFT", "guide": ["AIM WHERE THE AIRCRAFT IS HEADING: THE BLAST IS WIDE"],
     "units": [flyer("FighterPlane", "course1", [[-26, 24, 80], [26, 24, 84], [20, 26, 110], [-20, 26, 106]]),
               flyer("BomberPlane", "course2", [[24, 30, 100], [-24, 30, 104], [-18, 32, 130], [18, 32, 126]],
                     wave=2),
               flyer("FighterPlane", "course3", [[-22, 26, 116], [22, 26, 112], [16, 28, 140], [-16, 28, 144]],
                     wave=2),
               # A gun on the ground keeps the post under fire while it tracks the last aircraft.
               unit("ArmedVehicle", [10, 0, 86], wave=2, fields={"isTaskTarget": False, "mDamageNum": 25})]
     + guns(12, [[-14, 70]]) + guns(12, [[-20, 96]], wave=2),
     "travels": [[POST, [0, 10, 10], [0, 12, 20]]],
     # Two missiles an aircraft, or one and a strike.
     "config": {"DefaultNumBullets": 7, "missileFireTime": 1.5},
     "scenery": [scenery("Ground", [0, 60]), scenery("Hut", [20, 70], -10)]},

    # Level 13: the fourth chapter's final: fuel tanks and a radar as targets whose blasts chain, vehicles among
    # them.
    {"name": "lv4-3", "assist": True, "level": 13, "nested": True, "limits": (-25, 25, -5, 25),
     "target": "BLOW UP THE DEPOT", "guide": ["A TANK'S BLAST SETS OFF ITS NEIGHBOURS"],
     "units": [unit("ArmedVehicle", [-10, 46], fields=DEPOT_VEHICLE),
               unit("ArmedVehicle", [10, 52], fields=DEPOT_VEHICLE),
               unit("ArmedVehicle", [-6, 70], wave=2, fields=DEPOT_VEHICLE),
               unit("ArmedVehicle", [12, 76], wave=2, fields=DEPOT_VEHICLE)]
     + guns(13, [[-24, 64]]) + guns(13, [[24, 96]], wave=2),
     "extra_scenery": [mover([-20, 80], 0.7)],
     "props": [prop("FuelTank", [0, 56]), prop("FuelTank", [4, 60]), prop("Radar", [3, 73])],
     "travels": [[POST, [2, 10, 8], [4, 10, 14]]],
     "config": {"DefaultNumBullets": 7, "missileFireTime": 1.5},
     "scenery": [scenery("Ground", [0, 50]), scenery("WatchTower", [0, -0.6])]},
]


def with_defence(level):
    """From level 4 on the post heals slowly (see prefabs.DEFENCE)."""
    if level["level"] >= 4:
        level.setdefault("config", {}).setdefault("bloodObjects", DEFENCE)
    level["scenery"] = level.get("scenery", []) + level.pop("extra_scenery", [])
    return level


def main():
    root, args = scenes_folder(sys.argv[1:])
    only = set(args)
    for level in LEVELS:
        if only and level["name"] not in only:
            continue
        write(os.path.join(root, level["name"] + ".json"), scene(with_defence(dict(level))))
        print("wrote", level["name"])


if __name__ == "__main__":
    main()
