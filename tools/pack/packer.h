// Packs a picture of screen cells into the packed-screen format.
#pragma once
