2   
 #define A 1
#version