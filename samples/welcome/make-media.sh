#!/usr/bin/env bash
# Makes the sound and the video of the "Media and files" page with GStreamer's test sources
# (gstreamer1.0-tools, -plugins-base, -plugins-good). The files are committed; run this again
# only to change them.
set -euo pipefail
cd "$(dirname "$0")"
# 0.8 s of a soft 660 Hz tone, mono, 16-bit, 11025 Hz.
gst-launch-1.0 -q audiotestsrc wave=sine freq=660 volume=0.3 samplesperbuffer=1764 num-buffers=5 \
    ! audio/x-raw,format=S16LE,rate=11025,channels=1 ! wavenc ! filesink location=chime.wav
# 3 s of a bouncing ball, 240 x 180 at 15 frames a second, Ogg Theora.
gst-launch-1.0 -q videotestsrc pattern=ball num-buffers=45 \
    ! video/x-raw,width=240,height=180,framerate=15/1 ! theoraenc quality=32 ! oggmux \
    ! filesink location=ball.ogv
