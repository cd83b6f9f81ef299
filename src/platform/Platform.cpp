// The stand-ins for the platform components the program talks to (receipt printer, scale,
// postal-code service, document checks, amounts in words) live in the folders beside this file.
