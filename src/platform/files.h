// src/platform/files.h: the file layer in one include: the file system
// seam, the host's own file system, text files and the random reader.
#pragma once
#include "platform/file_system.h"
#include "platform/host_file_system.h"
#include "platform/random_reader.h"
#include "platform/text_files.h"
