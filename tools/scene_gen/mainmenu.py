#!/usr/bin/env python3
"""Writes content/scenes/Mainmenu.json, the front end's scene, which has twenty near-identical
level buttons and many dialogs: edit this file and run it again rather than the JSON by hand.

    tools/scene_gen/mainmenu.py        (writes the scene beside it in content/scenes/)
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

YELLOW = [1.0, 0.78, 0.1, 1]
GREEN = [0.22, 0.78, 0.42, 1]
RED = [0.92, 0.3, 0.25, 1]
BLUE = [0.25, 0.55, 0.95, 1]
NAVY = [0.1, 0.16, 0.3, 1]
INK = [0.12, 0.1, 0.05, 1]
WHITE = [1, 1, 1, 1]
DIM = [0, 0, 0, 0.62]

LEVELS = 20
CARD_W, CARD_H, CARD_STEP, FIRST_X = 220, 132, 244, 160


def el(kind, anchor=(0.5, 0.5), pivot=None, pos=(0, 0), size=(100, 30), anchor_max=None, **fields):
    c = {"type": kind, "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
         "pivot": list(pivot or (0.5, 0.5)), "position": list(pos), "size": list(size)}
    c.update(fields)
    return c


def full(kind="Image", **fields):
    return el(kind, (0, 0), (0.5, 0.5), (0, 0), (0, 0), anchor_max=(1, 1), **fields)


def obj(name, components=(), children=(), active=True, **extra):
    o = {"name": name}
    if not active:
        o["active"] = False
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    o.update(extra)
    return o


def bind(target, component, operation, argument=None):
    b = {"target": target, "component": component, "operation": operation}
    if argument is not None:
        b["argument"] = argument
    return b


def text(name, string, size, pos=(0, 0), box=(300, 40), anchor=(0.5, 0.5), color=WHITE, align=1, pivot=None):
    return obj(name, [el("Text", anchor, pivot, pos, box, text=string, fontSize=size, color=color, alignment=align)])


def button(name, label, tint, clicks, pos=(0, 0), size=(260, 84), anchor=(0.5, 0.5), label_color=INK, font=30,
           pivot=None, children=(), active=True):
    return obj(name, [el("Button", anchor, pivot, pos, size, picture="btn_glossy", color=tint, label=label,
                         labelColor=label_color, fontSize=font, onClick=clicks)], children, active)


def icon_button(name, icon, tint, clicks, pos, anchor=(0.5, 0.5), size=84, caption=None, active=True):
    kids = [obj("Icon", [el("Image", (0.5, 0.5), None, (0, 4), (size * 0.52, size * 0.52), picture=icon, color=WHITE)])]
    if caption:
        kids.append(text("Caption", caption, 15, (0, -size / 2 - 12), (140, 22), color=WHITE))
    return obj(name, [el("Button", anchor, None, pos, (size, size), picture="btn_round_glossy", color=tint,
                         onClick=clicks)], kids, active)


def nav(first=None, back=None):
    c = {"type": "KeyNavigation"}
    if first:
        c["first"] = first
    if back:
        c["back"] = back
    return c


def dialog(name, title, message, buttons, first, back=None, icon=None, active=False, card=(480, 270)):
    """A modal dialog: the screen dimmed, a night-blue card with a title, a message and buttons."""
    kids = [text("Title", title, 32, (0, card[1] / 2 - (64 if icon else 44)), (card[0] - 40, 44), color=YELLOW)]
    if icon:
        kids.append(obj("Icon", [el("Image", (0.5, 0.5), None, (0, card[1] / 2 + 2), (84, 84), picture=icon, color=YELLOW)]))
    kids.append(text("Message", message, 21, (0, 8), (card[0] - 60, 110)))
    kids += buttons
    return obj(name, [full(picture="white", color=DIM), nav(first, back)],
               [obj("Card", [el("Image", (0.5, 0.5), None, (0, 0), card, picture="dialog", color=NAVY)], kids)], active)


def title(name, string, size, pos):
    """Big yellow letters with a dark drop shadow, readable over the city."""
    return [text(name + " Shadow", string, size, (pos[0] + 3, pos[1] - 4), (700, size + 16), color=[0, 0, 0, 0.7]),
            text(name, string, size, pos, (700, size + 16), color=YELLOW)]


def backdrop():
    return obj("Backdrop", [full(picture="menu_bg")])


# --- 3D: cameras, light and the garage set ------------------------------------------------------

def garage_set():
    floor_col = [0.2, 0.22, 0.26, 1]
    wall = [0.12, 0.17, 0.28, 1]
    parts = [
        obj("Floor", [{"type": "MeshRenderer", "mesh": "plane", "material": {"color": floor_col}}], scale=[3, 1, 3]),
        obj("Back Wall", [{"type": "MeshRenderer", "mesh": "cube", "material": {"color": wall}}],
            position=[0, 5, 9], scale=[30, 10, 0.5]),
        obj("Wall Stripe", [{"type": "MeshRenderer", "mesh": "cube", "material": {"color": YELLOW}}],
            position=[0, 1.4, 8.7], scale=[30, 0.35, 0.2]),
        obj("Wall Stripe High", [{"type": "MeshRenderer", "mesh": "cube", "material": {"color": [0.9, 0.45, 0.1, 1]}}],
            position=[0, 1.9, 8.7], scale=[30, 0.12, 0.2]),
        obj("Left Wall", [{"type": "MeshRenderer", "mesh": "cube", "material": {"color": wall}}],
            position=[-11, 5, 0], scale=[0.5, 10, 30]),
        obj("Right Wall", [{"type": "MeshRenderer", "mesh": "cube", "material": {"color": wall}}],
            position=[11, 5, 0], scale=[0.5, 10, 30]),
        obj("Turntable Base", [{"type": "MeshRenderer", "mesh": "cylinder", "material": {"color": [0.1, 0.1, 0.12, 1]}}],
            position=[0, 0.06, 0], scale=[7.4, 0.06, 7.4]),
        obj("Turntable Glow", [{"type": "MeshRenderer", "mesh": "marker_ring",
                                "material": {"color": YELLOW, "unlit": True}}], position=[0, 0.13, 0], scale=[2.3, 1, 2.3]),
        obj("Turntable", [{"type": "Turntable", "degreesPerSecond": 22},
                          {"type": "MeshRenderer", "mesh": "cylinder", "material": {"color": [0.32, 0.34, 0.38, 1]}}],
            position=[0, 0.14, 0], scale=[1, 1, 1],
            children=[obj("Vehicles", position=[0, 0, 0])]),
    ]
    # Tyre stacks and a tool chest at the sides.
    for i, x in enumerate((-7.5, 7.5)):
        for k in range(3):
            parts.append(obj(f"Tyre {i}{k}", [{"type": "MeshRenderer", "mesh": "cylinder",
                                               "material": {"color": [0.06, 0.06, 0.07, 1]}}],
                             position=[x, 0.22 + 0.42 * k, 5.5], scale=[1.3, 0.2, 1.3]))
    parts.append(obj("Tool Chest", [{"type": "MeshRenderer", "mesh": "cube", "material": {"color": RED}}],
                     position=[-8.6, 0.8, 2.5], scale=[1.2, 1.6, 2.4]))
    parts.append(obj("Sign", [{"type": "MeshRenderer", "mesh": "cube", "material": {"color": YELLOW, "unlit": True}}],
                     position=[0, 6.2, 8.6], scale=[6, 1.3, 0.1]))
    return obj("Garage Set", [{"type": "GarageShowroom", "garage": "VehicleSelection Script",
                               "turntable": "./Turntable/Vehicles",
                               "specTemplate": "UI/Garage Panel/Spec Template", "specParent": "UI/Garage Panel/Specs"}],
               parts)


def cameras():
    return [
        obj("MainmenuCam", [{"type": "Camera", "clearColor": NAVY, "fog": False}], position=[0, 40, -40]),
        obj("VehicleCam", [{"type": "Camera", "clearColor": NAVY, "fieldOfView": 38, "fog": False}],
            active=False, position=[-1.2, 2.6, -9.5], rotation=[10, 6, 0]),
        obj("Light", [{"type": "Light", "intensity": 1.05, "ambient": [0.5, 0.52, 0.6, 1]}], rotation=[50, 30, 0]),
    ]


# --- panels ---------------------------------------------------------------------------------------

def tap_panel():
    play = button("Tap Button", "TAP TO PLAY", YELLOW, [bind("TabToPlay Script", "TabToPlay", "TabPlay")],
                  (0, -150), (330, 96), font=34)
    return obj("Tap Panel", [nav("./Tap Button")], [
        backdrop(),
        obj("Logo", [el("Image", (0.5, 0.5), None, (0, 110), (320, 160), picture="logo")]),
        *title("Title", "TAXI CITY", 60, (0, -8)),
        obj("Tagline", [el("Image", (0.5, 0.5), None, (0, -62), (560, 40), picture="dialog", color=[0, 0, 0, 0.55])],
            [text("Text", "Pick up fares. Drive them home. Own the streets.", 20, (0, 0), (540, 32))]),
        play,
    ])


def main_menu_panel():
    mm = "MainMenu Script"
    share = "Share Script"
    return obj("Main Menu Panel", [nav("./Play")], [
        backdrop(),
        obj("Logo", [el("Image", (0.5, 1), (0.5, 1), (0, -16), (300, 150), picture="logo")]),
        button("Play", "PLAY", YELLOW, [bind(mm, "MainMenu", "Play")], (0, 22), (300, 92), font=38),
        # No script opens the garage: the button switches its panel, script object and camera on.
        obj("Garage", [el("Button", (0.5, 0.5), None, (0, -72), (260, 72), picture="btn_glossy", color=GREEN,
                          label="GARAGE", labelColor=WHITE, fontSize=28,
                          onClick=[bind("UI/Main Menu Panel/Garage", "PanelSwitch", "Switch")]),
                       {"type": "PanelSwitch", "hide": ["UI/Main Menu Panel", "MainMenu Script", "MainmenuCam"],
                        "show": ["UI/Garage Panel", "VehicleSelection Script", "VehicleCam"]}]),
        icon_button("Rate", "icon_star", [0.98, 0.6, 0.1, 1], [bind(share, "ShareAndRate", "RateUs")], (-165, 84),
                    (0.5, 0), size=76, caption="RATE"),
        icon_button("Share", "icon_share", BLUE, [bind(share, "ShareAndRate", "OnAndroidTextSharingClick")], (-55, 84),
                    (0.5, 0), size=76, caption="SHARE"),
        icon_button("More Games", "icon_apps", [0.55, 0.35, 0.9, 1], [bind(mm, "MainMenu", "MoreAppsButton")], (55, 84),
                    (0.5, 0), size=76, caption="MORE GAMES"),
        icon_button("Other Game", "icon_play", [0.95, 0.4, 0.3, 1], [bind(mm, "MainMenu", "inhouse")], (165, 84),
                    (0.5, 0), size=76, caption="CITY BUS"),
        icon_button("Social", "icon_social", [0.2, 0.4, 0.85, 1], [bind(mm, "MainMenu", "facebook")], (-60, -56),
                    (1, 1), size=72),
        # The settings panel (the "Settings" object, drawn over the whole menu).
        icon_button("Settings", "icon_gear", [0.45, 0.5, 0.58, 1], [bind("Settings", "SettingsPanel", "open")], (-60, -140),
                    (1, 1), size=72),
        # Quits through the exit dialog, as the back key does.
        obj("Quit", [el("Button", (0, 1), None, (56, -56), (72, 72), picture="btn_round_glossy", color=RED,
                        onClick=[bind("UI/Main Menu Panel/Quit", "PanelSwitch", "Switch")]),
                     {"type": "PanelSwitch", "show": ["UI/Dialogs/Exit Dialog"]}],
            [obj("Icon", [el("Image", (0.5, 0.5), None, (0, 3), (34, 34), picture="icon_close")])]),
    ], active=False)


def level_button(n):
    x = FIRST_X + (n - 1) * CARD_STEP
    return obj(f"Level {n}", [el("Button", (0, 0.5), None, (x, 0), (CARD_W, CARD_H), picture=f"level_thumb_{n}",
                                 color=WHITE, onClick=[bind("LevelSelection Script", "Levelselection", "LoadLevel", str(n))])],
               [
                   # Child 0: the lock overlay, switched off when the level is unlocked.
                   obj("Lock", [full(picture="lock_veil")]),
                   obj("Frame", [el("Image", (0, 0), None, (0, 0), (6, 6), anchor_max=(1, 1), picture="card_frame",
                                    color=[1, 1, 1, 0.95])]),
                   obj("Badge", [el("Image", (0, 1), None, (22, -22), (50, 50), picture="btn_round_glossy", color=YELLOW)],
                       [text("Number", str(n), 24, (0, 2), (50, 40), color=INK)]),
               ])


def level_panel():
    ls = "LevelSelection Script"
    buttons = [level_button(n) for n in range(1, LEVELS + 1)]
    row_w = FIRST_X * 2 + (LEVELS - 1) * CARD_STEP
    return obj("Level Selection Panel", [nav("./Row/Level 1", "./Back")], [
        backdrop(),
        text("Title", "SELECT LEVEL", 40, (0, -46), (500, 56), anchor=(0.5, 1), color=YELLOW),
        obj("Hint", [el("Image", (0.5, 0.5), None, (0, -118), (300, 32), picture="dialog", color=[0, 0, 0, 0.5])],
            [text("Text", "Drag to see more levels", 17, (0, 0), (290, 26), color=[1, 1, 1, 0.85])]),
        obj("Row", [el("UIElement" if False else "Image", (0, 0.5), (0, 0.5), (0, 0), (row_w, CARD_H + 40),
                       picture="white", color=[0, 0, 0, 0])], buttons),
        icon_button("Back", "arrow_left", RED, [bind(ls, "Levelselection", "BackButton")], (56, -56), (0, 1), size=72),
        obj("Unlock Next", [el("Button", (1, 0), (1, 0), (-20, 20), (230, 66), picture="btn_glossy", color=BLUE,
                               label="UNLOCK NEXT", labelColor=WHITE, fontSize=20,
                               onClick=[bind("UI/Level Selection Panel/Unlock Next", "PanelSwitch", "Switch")]),
                            {"type": "PanelSwitch", "show": ["UI/Dialogs/Unlock Offer"]}],
            [obj("Icon", [el("Image", (0, 0.5), None, (26, 2), (28, 28), picture="icon_video")])]),
    ], active=False)


def bar(name, label, y):
    return obj(name, [el("Image", (0, 1), (0, 1), (16, y), (238, 52), picture="white", color=[0, 0, 0, 0])], [
        text("Label", label, 16, (0, 0), (120, 22), anchor=(0, 1), pivot=(0, 1), color=[1, 1, 1, 0.75], align=0),
        text("Value", "", 16, (0, 0), (130, 22), anchor=(1, 1), pivot=(1, 1), color=WHITE, align=2),
        obj("Track", [el("Image", (0, 0), (0, 0), (0, 6), (238, 16), picture="slider_track", color=[1, 1, 1, 0.18])],
            [obj("Fill", [el("Image", (0, 0), None, (0, 0), (0, 0), anchor_max=(0.5, 1), picture="slider_track",
                             color=YELLOW)])]),
    ])


def garage_panel():
    vs = "VehicleSelection Script"
    spec = obj("Spec Template", [el("Image", (0, 0), (0, 0), (16, 20), (270, 196), picture="dialog",
                                    color=[0.06, 0.1, 0.2, 0.85])], [
        text("Name", "PERFORMANCE", 18, (16, -10), (240, 28), anchor=(0, 1), pivot=(0, 1), color=YELLOW, align=0),
        bar("Speed", "TOP SPEED", -42),
        bar("Acceleration", "0-100 KM/H", -92),
        bar("Handling", "HANDLING", -142),
    ], active=False)
    cash = obj("Cash", [el("Image", (1, 1), (1, 1), (-16, -16), (240, 72), picture="dialog", color=[0.06, 0.1, 0.2, 0.85])], [
        obj("Coin", [el("Image", (0, 0.5), (0, 0.5), (8, 0), (44, 44), picture="dollar")]),
        text("Amount", " $ 0", 26, (56, 0), (100, 40), anchor=(0, 0.5), pivot=(0, 0.5), color=YELLOW, align=0),
        icon_button("Earn", "icon_video", GREEN, [bind(vs, "VehicleSelection", "RewardedAdDiaglogue")], (-38, 0),
                    (1, 0.5), size=64),
    ])
    return obj("Garage Panel", [nav("./Next", "./Back")], [
        text("Vehicle Name", "", 36, (0, -40), (420, 50), anchor=(0.5, 1), color=WHITE),
        cash,
        obj("Specs"),
        spec,
        obj("Locked", [el("Image", (0.5, 0.5), None, (40, 40), (100, 100), picture="icon_lock", color=[1, 1, 1, 0.92])],
            active=False),
        icon_button("Left", "arrow_left", NAVY, [bind(vs, "VehicleSelection", "LeftFun")], (-200, 40), size=76),
        icon_button("Right", "arrow_right", NAVY, [bind(vs, "VehicleSelection", "RightFun")], (290, 40), size=76),
        icon_button("Back", "arrow_left", RED, [bind(vs, "VehicleSelection", "BackButtonFun")], (56, -56), (0, 1), size=72),
        button("Buy", "", YELLOW, [bind(vs, "VehicleSelection", "NextBtnFun")], (50, 24), (250, 80), anchor=(0.5, 0),
               pivot=(0.5, 0), active=False, children=[
                   text("Caption", "BUY", 28, (-62, 2), (80, 40), color=INK),
                   obj("Coin", [el("Image", (0.5, 0.5), None, (-8, 2), (34, 34), picture="dollar")]),
                   text("Price", "0", 28, (52, 2), (90, 40), color=INK, align=0),
               ]),
        button("Next", "DRIVE", GREEN, [bind(vs, "VehicleSelection", "NextBtnFun")], (-20, 24), (220, 80), anchor=(1, 0),
               pivot=(1, 0), label_color=WHITE, font=30),
    ], active=False)


def dialogs():
    mm, ls, vs = "MainMenu Script", "LevelSelection Script", "VehicleSelection Script"
    d = "UI/Dialogs/"
    return obj("Dialogs", children=[
        dialog("Rate Dialog", "ENJOYING TAXI CITY?", "Rate us five stars: it helps a lot!", [
            button("Later", "LATER", [0.7, 0.72, 0.78, 1], [bind(mm, "MainMenu", "RateLater")], (-110, -78), (190, 68), font=24),
            button("Rate", "RATE NOW", YELLOW, [bind(mm, "MainMenu", "RateUsButton")], (110, -78), (190, 68), font=24),
        ], d + "Rate Dialog/Card/Rate", d + "Rate Dialog/Card/Later", icon="icon_star"),
        dialog("Exit Dialog", "LEAVING ALREADY?", "Do you want to quit the game?", [
            button("No", "NO", GREEN, [bind(mm, "MainMenu", "ExitDialogNoButton")], (-110, -78), (190, 68),
                   label_color=WHITE, font=26),
            button("Yes", "QUIT", RED, [bind(mm, "MainMenu", "ExitDialogYesButton")], (110, -78), (190, 68),
                   label_color=WHITE, font=26),
        ], d + "Exit Dialog/Card/No"),
        dialog("Lock Dialog", "LEVEL LOCKED", "Finish the level before it to unlock this one.", [
            button("OK", "OK", YELLOW, [bind(ls, "Levelselection", "OkButtonClick")], (0, -78), (200, 68), font=26),
        ], d + "Lock Dialog/Card/OK", d + "Lock Dialog/Card/OK", icon="icon_lock"),
        dialog("Unlock Dialog", "UNLOCK THIS CAR?", "It is yours for good once you buy it.", [
            button("No", "NOT NOW", [0.7, 0.72, 0.78, 1], [bind(vs, "VehicleSelection", "UnlockNoBtn")], (-110, -78),
                   (190, 68), font=24),
            button("Yes", "BUY", YELLOW, [bind(vs, "VehicleSelection", "UnlockYesFun")], (110, -78), (190, 68), font=26),
        ], d + "Unlock Dialog/Card/Yes", d + "Unlock Dialog/Card/No"),
        dialog("Not Enough Cash", "NOT ENOUGH CASH", "Watch a video to earn $ 50 and come back.", [
            button("Earn", "EARN $ 50", GREEN, [bind(vs, "VehicleSelection", "CashOKBtnFun"),
                                              bind(vs, "VehicleSelection", "RewardedAdDiaglogue")], (-110, -78), (190, 68),
                   label_color=WHITE, font=22),
            button("OK", "OK", YELLOW, [bind(vs, "VehicleSelection", "CashOKBtnFun")], (110, -78), (190, 68), font=26),
        ], d + "Not Enough Cash/Card/OK", d + "Not Enough Cash/Card/OK", icon="dollar"),
        dialog("Reward Offer", "FREE CASH", "Watch a short video to earn $ 50.", [
            obj("No", [el("Button", (0.5, 0.5), None, (-110, -78), (190, 68), picture="btn_glossy",
                          color=[0.7, 0.72, 0.78, 1], label="NO THANKS", labelColor=INK, fontSize=22,
                          onClick=[bind(d + "Reward Offer/Card/No", "PanelSwitch", "Switch")]),
                       {"type": "PanelSwitch", "hide": [d + "Reward Offer"]}]),
            button("Watch", "WATCH", GREEN, [bind(vs, "VehicleSelection", "showAd")], (110, -78), (190, 68),
                   label_color=WHITE, font=26),
        ], d + "Reward Offer/Card/Watch", d + "Reward Offer/Card/No", icon="icon_video"),
        dialog("Unlock Offer", "UNLOCK A LEVEL", "Watch a short video to unlock the next level.", [
            obj("No", [el("Button", (0.5, 0.5), None, (-110, -78), (190, 68), picture="btn_glossy",
                          color=[0.7, 0.72, 0.78, 1], label="NO THANKS", labelColor=INK, fontSize=22,
                          onClick=[bind(d + "Unlock Offer/Card/No", "PanelSwitch", "Switch")]),
                       {"type": "PanelSwitch", "hide": [d + "Unlock Offer"]}]),
            obj("Watch", [el("Button", (0.5, 0.5), None, (110, -78), (190, 68), picture="btn_glossy", color=GREEN,
                             label="WATCH", labelColor=WHITE, fontSize=26,
                             onClick=[bind(d + "Unlock Offer/Card/Watch", "PanelSwitch", "Switch"),
                                      bind(ls, "Levelselection", "watchToUnlock")]),
                          {"type": "PanelSwitch", "hide": [d + "Unlock Offer"]}]),
        ], d + "Unlock Offer/Card/Watch", d + "Unlock Offer/Card/No", icon="icon_lock"),
        dialog("Reward Success", "WELL DONE!", "You earned $ 50.", [
            button("OK", "GREAT", GREEN, [bind(vs, "VehicleSelection", "RewardSuccess")], (0, -78), (200, 68),
                   label_color=WHITE, font=26),
        ], d + "Reward Success/Card/OK", d + "Reward Success/Card/OK", icon="dollar"),
        dialog("Reward Fail", "NO REWARD", "Watch the video to the end to earn the cash.", [
            button("OK", "OK", YELLOW, [bind(vs, "VehicleSelection", "RewardFail")], (0, -78), (200, 68), font=26),
        ], d + "Reward Fail/Card/OK", d + "Reward Fail/Card/OK", icon="icon_video"),
    ])


def loading(name, with_bar):
    # Opaque, so that no label of the screen below shows through the overlay's own; the
    # bar fills as the wait goes, an overlay without one turns a spinner instead, and both
    # show a tip.
    kids = [text("Label", "LOADING...", 34, (0, 30), (400, 50), color=YELLOW)]
    components = [full(picture="white", color=[0.03, 0.05, 0.12, 1])]
    if with_bar:
        kids.append(obj("Bar", [el("Slider", (0.5, 0.5), None, (0, -30), (420, 30), minValue=0, maxValue=120,
                                   wholeNumbers=True, interactable=False, trackColor=[1, 1, 1, 0.2], fillColor=YELLOW,
                                   handleColor=[1, 1, 1, 0])]))
    kids.append(text("Tip", "", 20, (0, -120), (640, 60), color=[0.8, 0.83, 0.9, 1]))
    components.append({"type": "LoadingIndicator", "offset": [0, -34], "showSpinner": not with_bar, "tipText": "./Tip"})
    return obj(name, components, kids, active=False)


def video_ad():
    return obj("Video Ad", [{"type": "VideoAdPanel", "screen": "./Screen", "clip": "./Screen/Clip",
                             "countdown": "./Screen/Countdown/Text", "progress": "./Screen/Progress",
                             "framePrefix": "ad_clip_", "frameCount": 12, "framesPerSecond": 8, "duration": 5}], [
        obj("Screen", [full(picture="white", color=[0, 0, 0, 1]), nav("./Close", "./Close")], [
            obj("Clip", [el("Image", (0.5, 0.5), None, (0, 0), (800, 450), picture="ad_clip_0")]),
            obj("Caption", [el("Image", (0.5, 0), None, (0, 52), (560, 44), picture="dialog", color=[0, 0, 0, 0.6])],
                [text("Text", "NIGHT SHIFT TAXI - out now!", 24, (0, 0), (540, 34), color=WHITE)]),
            obj("Countdown", [el("Image", (0, 1), (0, 1), (16, -16), (190, 44), picture="dialog", color=[0, 0, 0, 0.6])],
                [text("Text", "Reward in 5", 20, (0, 0), (180, 32), color=WHITE)]),
            obj("Ad Badge", [el("Image", (0, 1), (0, 1), (214, -22), (46, 32), picture="dialog", color=YELLOW)],
                [text("Text", "AD", 16, (0, 0), (46, 26), color=INK)]),
            obj("Progress", [el("Slider", (0, 0), (0, 0), (0, 0), (0, 8), anchor_max=(1, 0), minValue=0, maxValue=1,
                                interactable=False, trackColor=[1, 1, 1, 0.15], fillColor=YELLOW,
                                handleColor=[1, 1, 1, 0])]),
            obj("Close", [el("Button", (1, 1), None, (-44, -44), (60, 60), picture="btn_round_glossy",
                             color=[0.25, 0.25, 0.28, 1], onClick=[bind("UI/Video Ad", "VideoAdPanel", "close")])],
                [obj("Icon", [el("Image", (0.5, 0.5), None, (0, 3), (26, 26), picture="icon_close")])]),
        ], active=False),
    ])


def share_notice():
    return obj("Share Notice", [el("Image", (0.5, 0), None, (0, 150), (520, 56), picture="dialog", color=[0.02, 0.04, 0.1, 0.9])],
               [text("Text", "Link copied: paste it to share the game", 20, (0, 0), (500, 40), color=WHITE)], active=False)


def ui():
    return obj("UI", children=[tap_panel(), main_menu_panel(), level_panel(), garage_panel(), dialogs(), share_notice(),
                               loading("Loading", True), loading("Loading Spinner", False), video_ad()])


def scripts():
    return [
        obj("TabToPlay Script", [{"type": "TabToPlay", "loadingbar": "UI/Loading/Bar", "TabPlayBtn": "UI/Tap Panel/Tap Button",
                                  "Loading": "UI/Loading", "MainMenuPanel": "UI/Main Menu Panel",
                                  "MainMenuScript": "MainMenu Script", "TabBtnPanel": "UI/Tap Panel",
                                  "TabBtnScript": "TabToPlay Script", "click": "click"},
                                 {"type": "AudioSource", "clip": "click"}]),
        obj("MainMenu Script", [{"type": "MainMenu", "Loading": "UI/Loading Spinner",
                                 "levelselection": "UI/Level Selection Panel", "levelselectioncript": "LevelSelection Script",
                                 "MainMenupanel": "UI/Main Menu Panel", "mainmenuscript": "MainMenu Script",
                                 "exitdialoge": "UI/Dialogs/Exit Dialog", "RateUsDialog": "UI/Dialogs/Rate Dialog"},
                                {"type": "AudioSource", "clip": "click"}], active=False),
        obj("LevelSelection Script", [
            {"type": "Levelselection", "levelButton": [f"UI/Level Selection Panel/Row/Level {n}" for n in range(1, LEVELS + 1)],
             "loading": "UI/Loading Spinner", "lockDialog": "UI/Dialogs/Lock Dialog",
             "levelSelectionPanel": "UI/Level Selection Panel", "levelSelectionScript": "LevelSelection Script",
             "mainMenuScript": "MainMenu Script", "mainMenuPanel": "UI/Main Menu Panel"},
            {"type": "LevelSelectionScroll", "levels": "UI/Level Selection Panel/Row",
             "minOffset": -(FIRST_X + (LEVELS - 1) * CARD_STEP - 600), "maxOffset": 0},
            {"type": "AudioSource", "clip": "click"}], active=False),
        obj("VehicleSelection Script", [
            {"type": "VehicleSelection", "click": "click", "SettingsClick": "click",
             "price": "UI/Garage Panel/Buy/Price", "totalEarningTxt": "UI/Garage Panel/Cash/Amount",
             "lockedImage": "UI/Garage Panel/Locked", "activeObjectIdx": 0,
             "rightButton": "UI/Garage Panel/Right", "leftButton": "UI/Garage Panel/Left",
             "unlockDialog": "UI/Dialogs/Unlock Dialog", "insuficientCash": "UI/Dialogs/Not Enough Cash",
             "vehcicleselectionPanel": "UI/Garage Panel", "mainMenuPanel": "UI/Main Menu Panel",
             "mainMenuScript": "MainMenu Script", "levelSelectionPanel": "UI/Level Selection Panel",
             "levelSelectionScript": "LevelSelection Script", "loading": "UI/Loading",
             "vehicleSelectionScript": "VehicleSelection Script", "buyBtn": "UI/Garage Panel/Buy",
             "rewardsuccess": "UI/Dialogs/Reward Success", "rewardfail": "UI/Dialogs/Reward Fail",
             "RewardedVideoAd": "UI/Dialogs/Reward Offer", "loadingbar": "UI/Loading/Bar",
             "MainmenuCam": "MainmenuCam", "VehicleCam": "VehicleCam", "vehicleName": "UI/Garage Panel/Vehicle Name"},
            {"type": "AudioSource", "clip": "click"}], active=False),
        obj("Share Script", [{"type": "ShareAndRate", "copiedNotice": "UI/Share Notice"}]),
    ]


def scene():
    # The menus' music, and the settings panel last so that it draws over every panel.
    music = obj("Music", [{"type": "AudioSource", "clip": "music_menu", "volume": 0.5, "loop": True, "music": True},
                          {"type": "GameMusic"}])
    return {"objects": cameras() + [garage_set(), ui()] + scripts() + [music, {"template": "ui_settings", "name": "Settings"}]}


HEADER = """// The front end, generated by tools/scene_gen/mainmenu.py (edit that and run it again): the
// tap-to-play panel it opens on, the main menu with its dialogs, the level selection, the
// garage with its turntable, the loading overlays and the desktop's rewarded-video panel.
"""

if __name__ == "__main__":
    out = os.path.join(ROOT, "content", "scenes", "Mainmenu.json")
    with open(out, "w") as f:
        f.write(HEADER)
        json.dump(scene(), f, indent=1)
        f.write("\n")
    print(out)
