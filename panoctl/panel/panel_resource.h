// Resource and control ids of the live panel and the snapshot preview (fixed:
// the control's page scripts and set-up pages refer to them).
#pragma once

// Dialogs.
#define IDD_LIVE_PANEL 206
#define IDD_LIVE_SNAPSHOT 218

// Bitmaps.
#define IDB_AREA_BACKGROUND 202
#define IDB_SETUP_BACKGROUND 203
#define IDB_SEPARATOR 216
#define IDB_STATUS_BAR 217
#define IDB_MUTED_DOWN 230
#define IDB_APPLY 231
#define IDB_APPLY_DOWN 232
#define IDB_APPLY_MASK 233
#define IDB_APPLY_OVER 234
#define IDB_TALKING 235
#define IDB_TALKING_DOWN 236
#define IDB_TALK 237
#define IDB_TALK_DOWN 238
#define IDB_SOUND 239
#define IDB_SOUND_DOWN 240
#define IDB_MUTED 241
#define IDB_LEAVE_DOWN 242
#define IDB_LEAVE 243
#define IDB_SLIDER_CHANNEL 244
#define IDB_SLIDER_THUMB 245
#define IDB_SLIDER_ACTIVE 246

// Controls of the panel.
#define IDC_APPLY 201
#define IDC_MUTE 202
#define IDC_STATUS_STATE 203
#define IDC_STATUS_RATE 204
#define IDC_STATUS_REC 205
#define IDC_CAPTION_FIRST 210
#define IDC_SLIDER_FIRST 214
#define IDC_THRESHOLD_CAPTION_FIRST 218
#define IDC_THRESHOLD_SLIDER_FIRST 222
#define IDC_TALK 226
#define IDC_SETUP_AREA 227
#define IDC_VIDEO_AREA 232
#define IDC_LEAVE_FULL_SCREEN 233
#define IDC_REGION_FIRST 239
#define IDC_VALUE_FIRST 256

// Controls of the snapshot preview.
#define IDC_SNAPSHOT_PICTURE 218
#define IDC_SNAPSHOT_SAVE 228
#define IDC_SNAPSHOT_CANCEL 229

// Context-menu texts.
#define IDS_STOP_REC 201
#define IDS_REC 202
#define IDS_CAPTURE 203
#define IDS_STOP_CALL 204
#define IDS_CALL 205
#define IDS_DISCONNECT 207
#define IDS_CONNECT 208
