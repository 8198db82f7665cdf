#!/usr/bin/env python3
"""Writes the player's two built-in language files.

make_language_files.py OUTDIR  writes Multi_eng.ini (ASCII) and Multi_ch.ini
(code page 936), profile format with CR LF line ends: a "Setting" section
naming the language, three blank lines, then the "String" section with the
texts in the order below ("IDS_BTN_SAVE" twice, "IDS_TIP_ONEBYONE" only in
the Chinese file).
"""
import os
import sys

TEXTS = [
    ("IDS_TIP_OPEN", "open ", "打开文件"),
    ("IDS_TIP_PLAY", "Play", "播放"),
    ("IDS_TIP_STOP", "Stop", "停止"),
    ("IDS_TIP_PAUSE", "Pause", "暂停"),
    ("IDS_TIP_NEXT", "Next", "下一个"),
    ("IDS_TIP_PRE", "Previous", "上一个"),
    ("IDS_TIP_BACKWARDSONE", "Previous Frame", "单帧退"),
    ("IDS_TIP_AHEADONE", "Next Frame", "单帧进"),
    ("IDS_TIP_SPEEDUP", "Fast", "快进"),
    ("IDS_TIP_SPEEDDOWN", "Slow", "慢放"),
    ("IDS_TIP_ONEBYONE", None, "单帧播放"),
    ("IDS_TIP_VOL", "Volume Slider ", "声音控制"),
    ("IDS_TIP_MUTE", "Mute", "静音"),
    ("IDS_TIP_PROCESS", "Process Slider ", "搜索栏"),
    ("IDS_TIP_LANGUAGE", "Chinese", "英文"),
    ("IDS_TIP_SYSTEM", "Settings", "系统设置"),
    ("IDS_BTN_LANGUAGE", "English", "中文版"),
    ("IDS_BTN_SYSTEM", "Settings", "设置"),
    ("IDS_TAB_PATH", "Path ", "路径"),
    ("IDS_TAB_CAMERA", "Capture", "抓拍"),
    ("IDS_BTN_BROWSER", "Browser", "浏览"),
    ("IDS_BTN_SAVE", "Save", "保存"),
    ("IDS_BTN_SAVE", "Save", "保存"),
    ("IDS_STATIC_SNAPINFO", "Path of Captured images and Watermark info:",
     "抓拍文件和水印日志文件保存路径："),
    ("IDS_STATIC_WATERMARKINFO", "Need to replay file after setting watermark!",
     "设置水印后需要重新播放文件才能生效！"),
    ("IDS_TAB_WATERMARK", "Watermark", "水印"),
    ("IDS_BTN_CONFIRM", "Confirm", "确定"),
    ("IDS_BTN_CLEAR", "Cancel", "取消"),
    ("IDS_BTN_APPLY", "Apply", "应用"),
    ("IDS_CB_OPENWATERMARK", "Enable", "水印使能"),
    ("IDS_CB_INTERFACE", "OSD", "OSD"),
    ("IDS_CB_LOGFILE", "LogFile", "日志文件"),
    ("IDS_STATIC_PWD", "Key(8bytes):", "密钥(8字节):"),
    ("IDS_STATIC_OUTPUT", "OutputTo:", "输出到:"),
    ("IDS_TAB_VIDEOSET", "Display", "视频属性"),
    ("IDS_STATIC_LIGHTENESS", "Lighteness", "亮度"),
    ("IDS_STATIC_CONTRAST", "Contrast", "对比度"),
    ("IDS_STATIC_CHROMA", "Chroma", "色度"),
    ("IDS_STATIC_SATURATION", "Saturation", "饱和度"),
    ("IDS_MENU_FULLSCREEN", "FullScreen", "全屏"),
    ("IDS_CAPTURE_TITLE", "capture", "抓拍"),
    ("IDS_PLAYER_TITLE", "DeVizozi", "DeVizozi"),
    ("IDS_ERR_FILEPATH", "incorrect file path!", "文件路径错误!"),
    ("IDS_ERR_SAVEFILE", "save file path fail!", "文件保存路径设置失败!"),
    ("IDS_OK_SAVEFILE", "save file path success!", "文件保存路径设置成功!"),
]


def file_text(language, column):
    lines = ["[Setting]", "Language=" + language, "", "", "", "[String]"]
    for entry in TEXTS:
        if entry[column] is not None:
            lines.append(entry[0] + "=" + entry[column])
    return "".join(line + "\r\n" for line in lines)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "Multi_eng.ini"), "wb") as f:
        f.write(file_text("english", 1).encode("ascii"))
    with open(os.path.join(out, "Multi_ch.ini"), "wb") as f:
        f.write(file_text("chinese", 2).encode("cp936"))


if __name__ == "__main__":
    main()
