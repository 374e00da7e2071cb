"""Building blocks of level scenes: a level is a short description (see levels.py) that these turn into the
scene JSON the game loads. Only the content format is produced here; the game's validator
(`firepost --validate-content`) is what says whether a level can be won."""

import json
import math
import os
import sys


def face(at, toward):
    """Yaw in degrees that turns an object at `at` to look at `toward` (Z forward, X right)."""
    return round(math.degrees(math.atan2(toward[0] - at[0], toward[2] - at[2])), 1)


def unit(template, pos, wave=1, name=None, face_to=None, fields=None, extra=None):
    """One unit of a wave. `pos` is [x, y, z] or [x, z] on the ground; it turns toward `face_to`."""
    if len(pos) == 2:
        pos = [pos[0], 0, pos[1]]
    out = {"template": template, "position": pos, "wave": wave, "fields": dict(fields or {}), "face_to": face_to}
    if name:
        out["name"] = name
    if extra:
        out.update(extra)
    return out


def line(template, count, left, right, wave=1, fields=None):
    """`count` units spread evenly from ground point `left` to `right` ([x, z] each)."""
    units = []
    for i in range(count):
        t = 0.5 if count == 1 else i / (count - 1)
        x = left[0] + (right[0] - left[0]) * t
        z = left[1] + (right[1] - left[1]) * t
        units.append(unit(template, [round(x, 1), round(z, 1)], wave, fields=fields))
    return units


def runner(template, pos, escape, wave=1, fields=None):
    """A unit that, when first hit, runs straight to the first point of `escape` (ground points [x, z]) and
    along it, then fires back from its end. Give it hit points for more than one shot or it never runs."""
    points = [[p[0], 0, p[1]] if len(p) == 2 else p for p in escape]
    return unit(template, pos, wave, fields=fields, extra={"escape": points})


def group(template, pos, wave=1):
    """A template holding several units (a gangster with his hostage); its units keep their own wave."""
    return unit(template, pos, wave, extra={"plain": True})


def prop(template, pos, target=True):
    """A destructible prop (OtherCtr); a target prop counts for the quota of whatever wave is on."""
    o = scenery(template, pos)
    o["overrides"] = [{"component": "OtherCtr", "fields": {"isTaskTarget": target}}]
    return o


def scenery(template, pos, rot=0):
    if len(pos) == 2:
        pos = [pos[0], 0, pos[1]]
    o = {"template": template, "position": pos}
    if rot:
        o["rotation"] = [0, rot, 0]
    return o


def path(anchor, points, smooth=True, loop=False):
    fields = {"waypoints": [{"position": p} for p in points], "smooth": smooth}
    if loop:
        fields["looped"] = True
    return {"name": anchor, "anchor": anchor, "components": [{"type": "Path", "fields": fields}]}


class Names:
    """Numbers units per template the way an editor does: "Soldier (1)", "Soldier (2)", ..."""

    def __init__(self):
        self.counts = {}

    def next(self, template):
        self.counts[template] = self.counts.get(template, 0) + 1
        return "%s (%d)" % (template, self.counts[template])


def unit_object(u, names, post, carts):
    if u.get("group"):
        o = {"template": u["template"], "name": u["name"],
             "overrides": [{"component": "ShipMoveCtr", "fields": {"waveNeedShow": u["wave"]}}],
             "children": [unit_object(m, names, post, carts) for m in u["units"]]}
        return o
    if u.get("spawner"):
        return {k: v for k, v in u.items() if k not in ("wave", "spawner")}
    if "face_to" not in u:
        # A prop or scenery among the units: written as it is.
        return u
    toward = u["face_to"] or post
    o = {"template": u["template"], "name": u.get("name") or names.next(u["template"]),
         "position": u["position"], "rotation": [0, face(u["position"], toward), 0]}
    if u.get("plain"):
        return o
    fields = {"waveNeedShow": u["wave"]}
    fields.update(u["fields"])
    o["overrides"] = [{"component": "NpcCtr", "fields": fields}]
    if u.get("path"):
        carts.append(u["path"])
        o["components"] = [{"type": "PathCart", "fields": {"path": "#" + u["path"]["anchor"],
                                                            "speed": u["path"].get("speed", 3)}}]
    if u.get("escape"):
        # pathArr element 1 is the escape path; the unit needs a cart to ride it, idle until then.
        anchor = "escape_" + "".join(ch for ch in o["name"] if ch.isalnum())
        carts.append({"anchor": anchor, "points": u["escape"], "smooth": False})
        fields["pathArr"] = [None, "#" + anchor]
        o["components"] = [{"type": "PathCart", "fields": {"speed": 0}}]
    for key in ("children",):
        if key in u:
            o[key] = u[key]
    return o


def config_component(level):
    f = {"isRecoderMode": False, "xMinLimit": level["limits"][0], "xMaxLimit": level["limits"][1],
         "yMinLimit": level["limits"][2], "yMaxLimit": level["limits"][3], "speedX_Move": 45, "speedY_Move": 45,
         "Timekey": 2.6, "curLevel": level.get("level", 1), "lvArmsGrow": level.get("grow", 25),
         "targetText": level["target"], "waveMoveSpeed": level.get("wave_speed", 5)}
    if level.get("guide"):
        f["guideText"] = level["guide"]
    if level.get("hover"):
        f["isHoverLevel"] = True
    f.update(level.get("config", {}))
    return {"name": "LevelConfig", "anchor": "config", "components": [{"type": "GameConfigs", "fields": f}]}


def travel_anchors(level, prefix="travel"):
    return ["%s%d" % (prefix, i + 2) for i in range(len(level.get("travels", [])))]


def scene(level):
    """The scene JSON of a designed level or daily mission."""
    post = level.get("post", [0, 8, 0])
    names = Names()
    carts = []
    units = [unit_object(u, names, post, carts) for u in level["units"]]
    travels = [path(a, pts) for a, pts in zip(travel_anchors(level), level.get("travels", []))]
    post_fields = {"configs": "#config", "UI_2d": "#hud", "pathforMain": ["#" + t["anchor"] for t in travels]}
    if not level.get("assist"):
        # Without launch points the post offers no assist strike (no button, no video offer, no bonus card).
        post_fields["MissileAutoFireNode"] = []
    post_fields.update(level.get("post_fields", {}))
    firing_post = {"template": "FiringPost", "position": post,
                   "overrides": [{"path": "PostRoot/Player", "component": "FireCtr", "fields": post_fields}]}
    if level.get("nested"):
        npc_children = [{"name": "Field", "children": [{"name": "Units", "children": units}]}]
    else:
        npc_children = units
    # The sounds come first: the engine starts in scene order and the post plays the approach sound in its start.
    objects = [{"template": "BattleSounds"}, {"template": "OneShotPlayer"}, config_component(level), firing_post,
               {"name": "npcNode", "tag": "npcNode", "children": npc_children},
               {"name": "Tracers", "tag": "NpcShootNode"},
               {"name": "Paths", "children": travels + [path(c["anchor"], c["points"], c.get("smooth", True),
                                                             c.get("loop", False)) for c in carts]},
               {"name": "Props", "children": level.get("props", [])},
               {"name": "Scenery", "children": level.get("scenery", [])},
               {"template": "ArenaBounds"}, {"template": "BattleHud", "anchor": "hud"}, {"template": "IntroOverlay"}]
    return {"name": level["name"], "objects": objects}


WEAPON_CHILD = {1: "Gatling", 2: "Sniper", 3: "Launcher"}


def loop_scene(place):
    """The scene JSON of a loop scene: one variant per weapon kind under the unit container."""
    post = place.get("post", [0, 8, 0])
    carts = []
    variants = []
    all_paths = []
    for kind in (1, 2, 3):
        v = place["variants"].get(kind)
        names = Names()
        if v is None:
            variants.append({"name": WEAPON_CHILD[kind], "active": False, "children": [{"name": "Units"}]})
            continue
        units = [unit_object(u, names, post, carts) for u in v["units"]]
        prefix = "%s_travel" % WEAPON_CHILD[kind].lower()
        travels = [path(a, pts) for a, pts in zip(travel_anchors(v, prefix), v.get("travels", []))]
        all_paths += travels
        c = {"xMinLimit2": v["limits"][0], "xMaxLimit2": v["limits"][1], "yMinLimit2": v["limits"][2],
             "yMaxLimit2": v["limits"][3], "levelConfig": v["quotas"], "WavePath": ["#" + t["anchor"] for t in travels],
             "waveMoveSpeed": v.get("wave_speed", 5), "guideText": v.get("tip", "DEFEAT THE ENEMY"),
             "targetText": v.get("target", "DEFEAT THE ENEMY"), "LevelID": place["level_id"],
             "isShowAssistWeapon": v.get("assist", False), "DefaultNumBullets": v.get("shots", 10)}
        if v.get("guide"):
            c["guideTextList"] = v["guide"]
        if v.get("defence"):
            c["bloodObjects"] = v["defence"]
        if v.get("rail"):
            c["isParkourLevel"] = True
        variants.append({"name": WEAPON_CHILD[kind], "active": False,
                         "components": [{"type": "LvConfigurations", "fields": c}],
                         "children": [{"name": "Units", "children": units}]})
    base = {"name": place["name"], "limits": place.get("limits", (-25, 25, -5, 25)), "target": "DEFEAT THE ENEMY",
            "level": place["level_id"], "config": place.get("config", {})}
    # The post keeps its launch points: each variant's isShowAssistWeapon says whether the strike is offered.
    post_fields = {"configs": "#config", "UI_2d": "#hud"}
    firing_post = {"template": "FiringPost", "position": post,
                   "overrides": [{"path": "PostRoot/Player", "component": "FireCtr", "fields": post_fields}]}
    if place.get("followed"):
        # The launcher fires missiles the camera can follow (MissileTest) instead of plain ones.
        firing_post["overrides"].append({"path": "PostRoot/Player/GunNode/Muzzle", "component": "GunShoot",
                                         "fields": {"bulletPrefab": ["GatlingBullet", "SniperBullet",
                                                                     "FollowedMissile", "GatlingBullet"]}})
    rails = [v["rail_path"] for v in place["variants"].values() if v and v.get("rail_path")]
    if rails:
        # The rail variant's post rides the camera root's cart; the others never start it.
        all_paths.append(path("rail", rails[0], smooth=False))
        firing_post["overrides"].append({"path": "CameraRoot", "component": "PathCart",
                                         "fields": {"path": "#rail", "speed": place.get("rail_speed", 4)}})
    objects = [{"template": "BattleSounds"}, {"template": "OneShotPlayer"}, config_component(base), firing_post,
               {"name": "npcNode", "tag": "npcNode", "children": variants},
               {"name": "Tracers", "tag": "NpcShootNode"},
               {"name": "Paths", "children": all_paths + [path(c["anchor"], c["points"], c.get("smooth", True),
                                                               c.get("loop", False)) for c in carts]},
               {"name": "Scenery", "children": place.get("scenery", [])},
               {"template": "ArenaBounds"}, {"template": "BattleHud", "anchor": "hud"}, {"template": "IntroOverlay"}]
    return {"name": place["name"], "objects": objects}


def scenes_folder(args):
    """The folder the scenes are written to (content/scenes/, or the one after `--out`) and the other arguments."""
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "scenes")
    if "--out" in args:
        i = args.index("--out")
        if i + 1 >= len(args):
            sys.exit("--out needs a folder")
        root = args[i + 1]
        args = args[:i] + args[i + 2:]
        os.makedirs(root, exist_ok=True)
    return root, args


def write(path_, doc):
    with open(path_, "w") as f:
        f.write(json.dumps(doc, indent=1) + "\n")


def spawner(anchor, pos, wave=1, squads=(), fields=None):
    """A spawner (refreshCtr) that brings `squads` in turn; each squad is a list of (template, [x, z]) or
    (template, [x, z], unit fields) placed relative to the spawner, facing the post."""
    if len(pos) == 2:
        pos = [pos[0], 0, pos[1]]
    templates = []
    for i, squad in enumerate(squads):
        members = []
        for member in squad:
            template, at = member[0], member[1]
            local = [at[0], 0, at[1]]
            world = [pos[0] + local[0], 0, pos[2] + local[2]]
            npc = {"waveNeedShow": wave, "refreshNode": "#" + anchor}
            npc.update(member[2] if len(member) > 2 else {})
            members.append({"template": template, "name": template, "position": local,
                            "rotation": [0, face(world, [0, 8, 0]), 0],
                            "overrides": [{"component": "NpcCtr", "fields": npc}]})
        templates.append({"name": "Squad %d" % (i + 1), "children": members})
    f = {"waveNeedShow": wave}
    f.update(fields or {})
    return {"template": "Spawner", "name": anchor, "anchor": anchor, "position": pos, "wave": wave,
            "spawner": True, "overrides": [{"component": "refreshCtr", "fields": f}],
            "children": [{"name": "Templates", "children": templates}]}


# ---- Pressure on the post ----

TUNING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tuning.json")


def pressure(level):
    """How hard the guns that fire at the post hit on level `level` (1 = the base figures), from
    tuning.json, which tools/balance/tune.py keeps so that an average player wins most attempts."""
    try:
        with open(TUNING) as f:
            return float(json.load(f).get(str(level), 1.0))
    except (OSError, ValueError):
        return 1.0


# From level 4 on the post heals slowly, so that fire that is left alone wears it down: a player who never
# fires is destroyed within three minutes.
DEFENCE = [{"bloodPercent": 1, "hitRate": 30, "BloodReturningSpeed": 4}]
# A gun's damage per shot at pressure 1: about 20 damage a second gets through from one gun, so that one gun
# alone outlasts the post's healing.
GUN_DAMAGE = 26
# The least damage per shot a gun keeps whatever the pressure: one such gun still destroys an idle post within
# three minutes.
GUN_LEAST = 18


def guns(level, spots, wave=1, template="ArmedVehicle"):
    """Armed vehicles (or warships) that are no targets and fire at the post from the moment the battle
    starts, at `spots` ([x, z] or [x, y, z]); their damage per shot follows the level's pressure."""
    damage = max(GUN_LEAST, round(GUN_DAMAGE * pressure(level)))
    return [unit(template, at, wave, fields={"isTaskTarget": False, "NumberofInjuries": 4000, "mDamageNum": damage})
            for at in spots]


# ---- Battlefield pieces ----

def mover(pos, speed=0.5):
    """A radar mast whose dish turns: scenery moved by an animator at the speed AnimatorCtr gives it."""
    if len(pos) == 2:
        pos = [pos[0], 0, pos[1]]
    return {"name": "Radar Mast", "position": pos,
            "components": [{"type": "MeshRenderer", "fields": {"mesh": "radar_mast", "material": "radar_steel"}}],
            "children": [{"name": "Dish", "position": [0, 6, 0],
                          "components": [{"type": "MeshRenderer", "fields": {"mesh": "radar_dish",
                                                                             "material": "radar_steel"}},
                                         {"type": "Animator", "fields": {"controller": "PostRadar"}},
                                         {"type": "AnimatorCtr", "fields": {"aniSpeed": speed}}]}]}


def water(x0, x1, z0, z1, name="Water", shore=1.0):
    """Flat water over the ground from x0 to x1 and z0 to z1 (metres), with a sandy rim `shore` wide round it:
    its surface stands a quarter metre up, where canoes and warships float. Scenery only: nothing to hit, so
    no shot or unit behaves otherwise. Pieces may overlap: the surfaces are one height and one colour."""
    w, d = round(x1 - x0, 2), round(z1 - z0, 2)
    return {"name": name, "position": [round((x0 + x1) / 2, 2), 0, round((z0 + z1) / 2, 2)],
            "children": [{"template": "Shore", "scale": [round(w + 2 * shore, 2), 1, round(d + 2 * shore, 2)]},
                         {"template": "Water", "scale": [w, 1, d]}]}


def sea(z0, x0=-400, x1=400, name="Sea"):
    """Open water from z0 out to the haze, across the whole view unless x0/x1 say otherwise."""
    return water(x0, x1, z0, 420, name=name)


def random_building(pos, rot=0):
    """A building whose model BuildingRefresh picks at random among a hut and two blocks."""
    return scenery("RandomBuilding", pos, rot)


def unit_group(units, wave=1, name="Unit Group"):
    """A group of units (ShipMoveCtr) of one wave: its members are placed as units are."""
    return {"group": True, "template": "UnitGroup", "name": name, "wave": wave, "units": units}


def hostage_body():
    """The body of the Hostage template: the limbs its animator's states move."""
    path_ = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "templates", "Hostage.json")
    with open(path_) as f:
        return next(c for c in json.load(f)["children"] if c["name"] == "Body")


# The figure that cowers beside a gangster when he dies (his holder's child 1, whose animator plays "haipa"): a
# hostage's look and animator, but no unit: nothing to hit, nothing to lose.
FIGURE = {"name": "Figure", "position": [0.7, 0, 0.35], "rotation": [0, -20, 0],
          "components": [{"type": "Animator", "fields": {"controller": "HostageStates"}}],
          "children": [hostage_body()]}


def held(gangster, figure=None, name="Gang", post=(0, 8, 0)):
    """A gangster unit in a holder of his own: a unit group of his wave, so the battle switches it on and off
    with him, with the gangster at child 0 and at child 1 the figure that cowers when he dies: `figure` (the
    hostage he guards, a unit) or else a figure by his side. Nobody moves: members keep their places."""
    if figure is None:
        x, _, z = gangster["position"]
        at = [round(x + 0.7, 2), 0, round(z + 0.35, 2)]
        figure = dict(FIGURE, position=at, rotation=[0, round(face(at, list(post)) - 20, 1), 0])
    return unit_group([gangster, figure], wave=gangster["wave"], name=name)


def random_spawner(anchor, pos, wave=1, templates=("Warship",), fields=None):
    """A spawner that picks one of `templates` at random each time (refreshCtrGlobal); its clones stand at the
    spawner, which faces the post."""
    if len(pos) == 2:
        pos = [pos[0], 0, pos[1]]
    f = {"waveNeedShow": wave, "refreshObj": list(templates)}
    f.update(fields or {})
    return {"template": "RandomSpawner", "name": anchor, "anchor": anchor, "position": pos, "wave": wave,
            "rotation": [0, face(pos, [0, 8, 0]), 0], "spawner": True,
            "overrides": [{"component": "refreshCtrGlobal", "fields": f}]}
